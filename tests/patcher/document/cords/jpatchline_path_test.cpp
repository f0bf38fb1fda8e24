// SPDX-License-Identifier: GPL-3.0-or-later
/* The path a cord is drawn along: how much it bends, straight cords and rounded corners with
   the curved preference off, the pixel offset, the bounds and the cache that keeps a path
   until something changes it. */
#include "cord_paint_fixture.h"

#include <cmath>

namespace {
namespace jpatchline_path_test {

using namespace cord_paint_fixture;

// Checks cord geometry by reading the built path back as elements and comparing coordinates;
// pixels are looked at only for a cord that has no path. An element's type gives its shape: 0
// starts the path, 1 is a straight segment, 2 a rounded corner and 3 a curve with two control
// points, with the coordinates in p. The curved preference and the fixture's settings record feed
// into the path, while a cord keeps the path it has built. A test that changes a setting therefore
// needs a rebuilt path before it measures again, and the last test counts those rebuilds.
class CordPath : public CordPaintTest {};

TEST_F(CordPath, ALevelCordBendsLessThanOneGoingDown)
{
    // Control point 1 hangs below the start by 100 x the curvature in force (0.3 by default,
    // less for a cord under 100 px long, half for a level one).
    const struct {
        const char *name;
        double dx, dy;
        // A level cord 200 wide gives 100 x 0.3 x 0.5 = 15, and 20 px of drop restores the full
        // 30, with 10 px halfway at 22.5. Short cords scale with their length instead: 10 wide
        // gives 0.3 x 10 = 3, without the halving for level cords.
        double bend;
    } cases[] = {
        {"level, 200 wide", 200, 0, 15},
        {"10 down, 200 wide", 200, 10, 22.5},
        {"20 down, 200 wide", 200, 20, 30},
        {"level, 10 wide: short, not flattened", 10, 0, 3},
        {"level, 20 wide: not flattened", 20, 0, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *a = box("zptest a", 100, 100);
        double start[2] = {}, end[2] = {};
        t_object *cord = nullptr;
        // The destination is placed so that the end point lies dx, dy from the start point.
        t_object *b = box("zptest b", 100, 100);
        // The end points can be read only from a connected cord, so both boxes start at the same
        // place and the lower one is moved afterwards.
        cord = connect(a, 0, b);
        ASSERT_NE(nullptr, cord);
        object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, end);
        double rect[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
        // Shifts the box by what is still lacking: if start and end both read x = 105, a dx of 200
        // moves it by 200. Moving the box must also make the cord drop any path built for the old
        // place.
        rect[0] += start[0] + c.dx - end[0];
        rect[1] += start[1] + c.dy - end[1];
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, rect);
        std::vector<Element> e = elements(cord);
        ASSERT_EQ(2u, e.size());
        EXPECT_EQ(0, e[0].type);
        ASSERT_EQ(3, e[1].type);
        // y grows downwards, so a positive difference means that the control point lies below the
        // start.
        EXPECT_NEAR(c.bend, e[1].p[1] - e[0].p[1], 1.0);
        EXPECT_NEAR(c.bend, e[1].p[5] - e[1].p[3], 1.0);  // control point 2 above the end
        object_free(cord);
    }
}

TEST_F(CordPath, CurvedOffIsStraightAndRoundsCornersByThree)
{
    set_curved(0);
    t_object *a = box("zptest a", 100, 50);
    t_object *b = box("zptest b", 300, 250);
    t_object *cord = connect(a, 0, b);
    std::vector<Element> e = elements(cord);
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ(1, e[1].type);

    double start[2] = {};
    object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
    // The route goes straight down from the start, across to x = 250, then slants to the lower
    // box, so one corner is a right angle and the other is not.
    set_mids(cord, {start[0], 150, 250, 150});
    std::vector<double> mids = midpointsOf(cord);
    ASSERT_EQ(4u, mids.size());
    e = elements(cord);
    // Each corner is replaced by an arc from 3 px before it to 3 px after it, bending at it.
    int arcs = 0;
    for (size_t i = 1; i < e.size(); ++i) {
        if (e[i].type != 2) continue;
        ++arcs;
        const float cx = e[i].p[0], cy = e[i].p[1];
        // Corners sit on the truncated midpoint plus the half pixel offset, so a midpoint at 250,
        // 150 bends at 250.5, 150.5. The casts to float match the elements' precision, which the
        // exact comparison needs.
        const bool at_midpoint =
            (cx == float(std::trunc(mids[0]) + 0.5) && cy == float(std::trunc(mids[1]) + 0.5)) ||
            (cx == float(std::trunc(mids[2]) + 0.5) && cy == float(std::trunc(mids[3]) + 0.5));
        EXPECT_TRUE(at_midpoint) << cx << "," << cy;
        EXPECT_NEAR(3.0, std::hypot(e[i].p[2] - cx, e[i].p[3] - cy), 0.01);
        // The element before an arc must be a straight segment or the path's start, because only
        // there do p[0] and p[1] hold the point where it ends; for an arc they hold the corner.
        EXPECT_NEAR(3.0, std::hypot(e[i - 1].p[0] - cx, e[i - 1].p[1] - cy), 0.01);
    }
    EXPECT_EQ(2, arcs);
    set_curved(1);
    e = elements(cord);
    for (const Element &x : e) EXPECT_NE(3, x.type) << "midpoints keep straight segments";
}

TEST_F(CordPath, PixelOffsetFollowsLineWidthAndOutline)
{
    const struct {
        double width;
        char outline;
        // An odd width is centred on a pixel and an even one on a pixel edge, so that both cover
        // whole pixels: 3 wide at 10.5 spans 9 to 12, 4 wide at 10 spans 8 to 12. Without the
        // outline a width of 4 gets the half pixel too.
        float offset;
    } cases[] = {{3.0, 1, 0.5f}, {4.0, 1, 0.0f}, {4.0, 0, 0.5f}, {2.0, 1, 0.0f}, {5.0, 1, 0.5f}};
    t_object *a = box("zptest a", 100, 50);
    t_object *b = box("zptest b", 300, 250);
    t_object *cord = connect(a, 0, b);
    double start[2] = {};
    object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        record()->cordlinewidth = c.width;
        record()->cordoutline = c.outline;
        // The fields above are written straight into the record, so the kept path is dropped by
        // hand to make each case measure one built with its own width and outline.
        jpatchline_discardpath(jpatchline_record(cord));
        std::vector<Element> e = elements(cord);
        ASSERT_FALSE(e.empty());
        // The start is truncated before the offset is added: 105.7 with an offset of 0.5 gives
        // 105.5, not 106.2.
        EXPECT_EQ(float(std::trunc(start[0])) + c.offset, e[0].p[0]);
        EXPECT_EQ(float(std::trunc(start[1])) + c.offset, e[0].p[1]);
    }
}

TEST_F(CordPath, BoundsAreTheExtentsGrownByTwoOrThreeWhenPending)
{
    // With straight segments the end points alone give the extents; a curve's control points may
    // lie outside the line that is drawn.
    set_curved(0);
    t_object *a = box("zptest a", 100, 50);
    t_object *b = box("zptest b", 300, 250);
    t_object *complete = connect(a, 0, b);
    t_object *loose = pending(a, {200, 200});
    const struct {
        const char *name;
        t_object *cord;
        double margin;
    } cases[] = {{"complete", complete, 2}, {"pending", loose, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element> e = elements(c.cord);
        ASSERT_GE(e.size(), 2u);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Element &x : e) {
            ASSERT_LE(x.type, 1) << "straight segments only";
            x0 = std::min(x0, double(x.p[0]));
            x1 = std::max(x1, double(x.p[0]));
            y0 = std::min(y0, double(x.p[1]));
            y1 = std::max(y1, double(x.p[1]));
        }
        std::vector<double> r = bounds(c.cord);
        EXPECT_NEAR(x0 - c.margin, r[0], 1e-4);
        EXPECT_NEAR(y0 - c.margin, r[1], 1e-4);
        // The margin counts on both sides: a path from x = 100 to 200 with margin 2 starts at 98
        // and is 104 wide.
        EXPECT_NEAR(x1 - x0 + 2 * c.margin, r[2], 1e-4);
        EXPECT_NEAR(y1 - y0 + 2 * c.margin, r[3], 1e-4);
    }
}

TEST_F(CordPath, ACordWithoutAStartPointHasNoPathAndDrawsNothing)
{
    t_object *a = box("zptest a", 100, 50);
    t_object *cord = pending(a, {200, 200}, 7);  // no outlet 7: no start point
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(nullptr, jpatchline_path(jpatchline_record(cord)));
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), bounds(cord));
    clear();
    paint(cord);
    // The scan crosses the free end at 200, 200, where a pending cord otherwise gets its grey
    // disc, so it shows that the disc is left out too.
    for (int x = 150; x <= 250; x += 5)
        EXPECT_TRUE(near({1, 1, 1, 1}, pixel(x, 200))) << x;
    object_free(cord);
}

TEST_F(CordPath, ACordOfNoLengthIsBoundedAroundItsStart)
{
    t_object *a = box("zptest a", 100, 50);
    t_object *cord = pending(a, {});
    double start[2] = {};
    object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
    std::vector<double> r = bounds(cord);
    EXPECT_NEAR(std::trunc(start[0]) + 0.5 - 3, r[0], 1e-6);
    EXPECT_NEAR(std::trunc(start[1]) + 0.5 - 3, r[1], 1e-6);
    // A single point grown by 3 on each side is 6 by 6. The margin is taken from the pixel-aligned
    // start, so a start at x = 105.2 gives a left edge of 102.5.
    EXPECT_NEAR(6, r[2], 1e-6);
    EXPECT_NEAR(6, r[3], 1e-6);
}

TEST_F(CordPath, PathAndOutlineAreRebuiltOnlyAfterAChange)
{
    t_object *a = box("zptest a", 100, 50);
    t_object *b = box("zptest b", 300, 250);
    t_object *cord = connect(a, 0, b);
    // Builds the path and outline once, so that the first step can expect no further builds.
    paint(cord);
    struct Step {
        const char *name;
        // A plain function pointer takes only lambdas without captures, which is why the test, the
        // cord and the lower box are passed in.
        void (*change)(CordPath *, t_object *, t_object *);
        int64_t paths, outlines;
    };
    // The steps run in order on one cord and their changes stay in force, so the midpoint is added
    // with curved cords already off and the curvature at 0.5.
    const Step steps[] = {
        {"painting again", [](CordPath *, t_object *, t_object *) {}, 0, 0},
        {"asking for bounds", [](CordPath *, t_object *, t_object *) {}, 0, 0},
        {"moving the destination",
         [](CordPath *, t_object *, t_object *to) {
             const double r[4] = {320, 250, 60, 22};
             object_attr_setdouble_array(to, gensym("patching_rect"), 4, r);
         },
         1, 1},
        {"changing the curvature",
         [](CordPath *t, t_object *, t_object *) { t->record()->cordcurvature = 0.5; }, 1, 1},
        {"switching curved cords off", [](CordPath *t, t_object *, t_object *) { t->set_curved(0); },
         1, 1},
        {"a midpoint added",
         [](CordPath *t, t_object *c, t_object *) { t->set_mids(c, {200, 150}); }, 1, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        int64_t paths = 0, outlines = 0, paths2 = 0, outlines2 = 0;
        // The counters are running totals, so each step compares readings from before and after.
        // The first is taken ahead of the change, so a build made during the change itself counts
        // as well.
        jpatchline_pathbuilds(&paths, &outlines);
        s.change(this, cord, b);
        paint(cord);
        // The second paint and the bounds must reuse what the first paint built; a rebuild by
        // either would raise the difference to 2 or more.
        paint(cord);
        bounds(cord);
        jpatchline_pathbuilds(&paths2, &outlines2);
        EXPECT_EQ(s.paths, paths2 - paths);
        EXPECT_EQ(s.outlines, outlines2 - outlines);
    }
}

}  // namespace jpatchline_path_test
}  // namespace
