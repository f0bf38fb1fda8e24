// SPDX-License-Identifier: GPL-3.0-or-later
/* The curve of a cord between two boxes: where its control points lie for a steep drop, for an
   inlet above the outlet and during the wiggle of a connection animation; the corners of a
   cord with midpoints rounded by its curvature; and the small circle that stands for the end
   of a cord whose end point cannot be found. */
#include "cord_paint_fixture.h"

#include <cmath>

namespace {
namespace jpatchline_curve_test {

using namespace cord_paint_fixture;

constexpr double pi = 3.14159265358979323846;

struct Controls {
    double c1x, c1y, c2x, c2y;
};

// Where a curve from (x1, y1) to (x2, y2) with curvature k and wiggle a puts its control points.
Controls controls(double x1, double y1, double x2, double y2, double k, double a)
{
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    const double scale = length < 100 ? length / 100 : 1;
    double wiggle = a < 1 ? std::sin(4 * pi * a) * std::exp(-1.5 * a) * 25 * scale : 0;
    double bend = k * scale;
    if (std::fabs(dy) > 50) bend *= 1 + 0.8 * std::min(140.0, std::fabs(dy) - 50) / 140;
    const double ox = length > 0 ? dy * wiggle / length : 0;
    const double oy = length > 0 ? dx * wiggle / length : 0;
    Controls c = {x1 - ox, y1 + oy + 100 * bend, x2 + ox, y2 - oy - 100 * bend};
    if (y1 > y2) {
        const double lean = std::min({30.0, 2 * bend * std::fabs(dx), y1 - y2});
        const double sign = dx < 0 ? -1 : 1;
        c.c1x += sign * lean;
        c.c2x -= sign * lean;
    }
    return c;
}

class CordCurve : public CordPaintTest {
public:
    // A complete cord with two midpoints: down from its start, then across to the right.
    t_object *bent_cord()
    {
        t_object *a = box("zptest a", 100, 50);
        t_object *b = box("zptest b", 300, 250);
        t_object *cord = connect(a, 0, b);
        double start[2] = {};
        object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
        set_mids(cord, {start[0], 150, 250, 150});
        return cord;
    }
    // A cord whose end point lies dx, dy from its start point; its start and end into se.
    t_object *cord_spanning(double dx, double dy, double *se)
    {
        t_object *a = box("zptest a", 200, 150);
        t_object *b = box("zptest b", 200, 150);
        t_object *cord = connect(a, 0, b);
        if (!cord) return nullptr;
        double rect[4] = {};
        object_attr_getdouble_array(cord, gensym("startpoint"), 2, se);
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, se + 2);
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rect);
        rect[0] += se[0] + dx - se[2];
        rect[1] += se[1] + dy - se[3];
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, rect);
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, se + 2);
        return cord;
    }
};

float on_pixel(double v)
{
    return float(std::trunc(v) + 0.5);
}

TEST_F(CordCurve, ControlPointsFollowDropLeanAndWiggle)
{
    struct Case {
        const char *name;
        double dx, dy;
        double k;         // the curvature in force: 0.3, halved towards level for a flat cord
        double progress;  // of a connection animation, or 1 without one
    };
    const Case cases[] = {
        {"a drop of 40: no extra bend", 60, 40, 0.3, 1},
        {"a drop of 150: bent more", 40, 150, 0.3, 1},
        {"a drop of 260: the extra bend is capped", -30, 260, 0.3, 1},
        {"inlet above, leaning by 30", 100, -80, 0.3, 1},
        {"inlet above to the left, leaning by 30", -100, -80, 0.3, 1},
        {"inlet 10 above, leaning by the height", 200, -10, 0.225, 1},
        {"inlet above, narrow: leaning by the width", 30, -60, 0.3, 1},
        {"wiggling early in the animation", 120, 90, 0.3, 0.1},
        {"wiggling, short cord", 40, 50, 0.3, 0.3},
        {"wiggling, inlet above", 150, -70, 0.3, 0.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double se[4] = {};
        t_object *cord = cord_spanning(c.dx, c.dy, se);
        ASSERT_NE(nullptr, cord);
        ASSERT_NEAR(c.dx, se[2] - se[0], 1e-9);
        ASSERT_NEAR(c.dy, se[3] - se[1], 1e-9);
        t_jpatchline *x = jpatchline_record(cord);
        if (c.progress < 1) {
            // A frame of a connection animation without delay, whose ends stay where they are:
            // only the wiggle shows. Made here, as the animator would, and taken back below.
            const double colour[4] = {0, 0, 0, 1};
            object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, colour);
            ASSERT_NE(nullptr, x->extras);
            auto *frame = reinterpret_cast<t_jpatchline_animation *>(
                sysmem_newptrclear(sizeof(t_jpatchline_animation)));
            ASSERT_NE(nullptr, frame);
            frame->progress = c.progress;
            x->extras->animation = frame;
            jpatchline_discardpath(x);
        }
        std::vector<Element> e = elements(cord);
        ASSERT_EQ(2u, e.size());
        ASSERT_EQ(3, e[1].type);
        const Controls want = controls(se[0], se[1], se[2], se[3], c.k, c.progress);
        const double got[6] = {e[1].p[0], e[1].p[1], e[1].p[2], e[1].p[3], e[1].p[4], e[1].p[5]};
        const double expected[6] = {on_pixel(want.c1x), on_pixel(want.c1y), on_pixel(want.c2x),
                                    on_pixel(want.c2y), on_pixel(se[2]),    on_pixel(se[3])};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(expected[i], got[i], 1.0) << "coordinate " << i;
        if (c.progress < 1) {
            sysmem_freeptr(x->extras->animation);
            x->extras->animation = nullptr;
        }
        object_free(cord);
    }
}

TEST_F(CordCurve, CornersOfACurvedCordAreRoundedByItsCurvature)
{
    const struct {
        double curvature;
        int arcs;
        double radius;
    } cases[] = {{0.3, 2, 15}, {0.1, 2, 5}, {0.0002, 0, 0}};
    t_object *cord = bent_cord();
    const std::vector<double> mids = midpointsOf(cord);
    ASSERT_EQ(4u, mids.size());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.curvature);
        record()->cordcurvature = c.curvature;
        jpatchline_discardpath(jpatchline_record(cord));
        std::vector<Element> e = elements(cord);
        int arcs = 0;
        for (size_t i = 1; i < e.size(); ++i) {
            ASSERT_NE(3, e[i].type) << "a complete cord's midpoints join straight segments";
            if (e[i].type != 2) continue;
            ++arcs;
            // The arc bends at a midpoint, from radius before it to radius after it.
            const float cx = e[i].p[0], cy = e[i].p[1];
            const bool at_midpoint = (cx == on_pixel(mids[0]) && cy == on_pixel(mids[1])) ||
                                     (cx == on_pixel(mids[2]) && cy == on_pixel(mids[3]));
            EXPECT_TRUE(at_midpoint) << cx << "," << cy;
            EXPECT_NEAR(c.radius, std::hypot(e[i].p[2] - cx, e[i].p[3] - cy), 0.01);
            EXPECT_NEAR(c.radius, std::hypot(e[i - 1].p[0] - cx, e[i - 1].p[1] - cy), 0.01);
        }
        EXPECT_EQ(c.arcs, arcs);
    }
}

TEST_F(CordCurve, AMissingEndPointBecomesACircleAroundTheLastMidpoint)
{
    t_object *cord = bent_cord();
    const std::vector<double> mids = midpointsOf(cord);
    ASSERT_EQ(4u, mids.size());
    t_jpatchline *x = jpatchline_record(cord);
    const t_atom_long inlet = x->inletnum;
    const struct {
        const char *name;
        t_atom_long inletnum;
        bool circle;
    } cases[] = {{"an inlet that is there", inlet, false}, {"no such inlet", 9, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        x->inletnum = c.inletnum;
        jpatchline_discardpath(x);
        std::vector<Element> e = elements(cord);
        x->inletnum = inlet;
        ASSERT_FALSE(e.empty());
        // The circle is a closed figure of its own after the polyline; every point on it lies
        // 2 from the last midpoint.
        size_t opens = 0, closes = 0;
        for (const Element &el : e) {
            opens += el.type == 0;
            closes += el.type == 4;
        }
        EXPECT_EQ(c.circle ? 2u : 1u, opens);
        EXPECT_EQ(c.circle ? 1u : 0u, closes);
        if (!c.circle) continue;
        size_t from = 1;
        while (e[from].type != 0) ++from;
        int checked = 0;
        for (size_t i = from; i < e.size(); ++i) {
            if (e[i].type == 4) continue;
            const int last = e[i].type == 0 || e[i].type == 1 ? 0 : e[i].type == 2 ? 2 : 4;
            EXPECT_NEAR(2.0, std::hypot(e[i].p[last] - mids[2], e[i].p[last + 1] - mids[3]), 0.01);
            ++checked;
        }
        EXPECT_GE(checked, 4);
    }
}

}  // namespace jpatchline_curve_test
}  // namespace
