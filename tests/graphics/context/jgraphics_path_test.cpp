// SPDX-License-Identifier: GPL-3.0-or-later
/* Building the current path, read back as element records: where lines start on an empty path,
   relative moves after a close, rectangles with negative sizes, arcs (their sweep, their own
   sub-path), bubbles too small to draw, rounded rectangles that are circles, and the records
   themselves. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/context/jgraphics_toolkit.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

namespace {
namespace jgraphics_path_test {

constexpr double pi = 3.14159265358979323846;

// One path record as the library lays it out: type 0 is a move, 1 a line, 3 a cubic curve and 4 a
// close. Coordinates are in device space, after the context's transform.
struct Element {
    float points[6];
    int32_t type;
};
// elements() casts the library's raw block to this struct, so six floats and the type must pack
// into 28 bytes without padding, or each record after the first would be misread.
static_assert(sizeof(Element) == 28);

// Owns a context made without a target, which is enough for building and measuring paths. Copying
// is deleted because two copies would destroy the same context.
struct Context {
    Context() : g(jgraphics_create(nullptr)) {}
    ~Context() { jgraphics_destroy(g); }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
    // Returns a snapshot of the current path. The copied path and the record block are separate
    // allocations, each released here, the block with sysmem_freeptr; the records are copied into
    // the vector before that.
    std::vector<Element> elements() const
    {
        t_jpath *path = jgraphics_copy_path(g);
        void *block = nullptr;
        t_atom_long n = jgraphics_path_getpathelems(path, &block);
        std::vector<Element> got;
        // The pointer starts null, so when the call hands back no block the result is an empty
        // vector and there is nothing to free.
        if (block) {
            auto *records = static_cast<Element *>(block);
            got.assign(records, records + n);
            sysmem_freeptr(block);
        }
        jgraphics_path_destroy(path);
        return got;
    }
    // Measured on the transformed path, so a scale on the context lengthens the result.
    double length() const
    {
        t_jpath *path = jgraphics_copy_path(g);
        double length = jgraphics_path_getlength(path);
        jgraphics_path_destroy(path);
        return length;
    }
    t_jgraphics *g;
};

// Only the first point of a record is compared, which is the whole point for a move or a line.
struct Want {
    int32_t type;
    float x, y;
};

void expect_elements(const std::vector<Want> &want, const std::vector<Element> &got)
{
    // ASSERT leaves this helper only, not the calling test. It must come before the loop, which
    // indexes both vectors by the size of the wanted one.
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].type, got[i].type);
        // A close carries no point of its own, so the zeros in the wanted record are filler.
        if (want[i].type == 4) continue;
        EXPECT_NEAR(want[i].x, got[i].points[0], 1e-4);
        EXPECT_NEAR(want[i].y, got[i].points[1], 1e-4);
    }
}

TEST(JgraphicsPath, BuildingCalls)
{
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas must not capture; they can still use pi because
        // it lives at namespace scope.
        void (*build)(t_jgraphics *);
        std::vector<Want> want;
    };
    // The negative rectangle shows the size being normalised: (10, 10) with -5 by -5 starts at its
    // top left, (5, 5), and draws the last edge as a line before the close.
    const Case cases[] = {
        {"a line on an empty path starts at context (0, 0)",
         [](t_jgraphics *g) {
             jgraphics_translate(g, 10, 10);
             // The implied start is (0, 0) untransformed, while the line's end goes through the
             // translation: (5, 0) becomes (15, 10).
             jgraphics_line_to(g, 5, 0);
         },
         {{0, 0, 0}, {1, 15, 10}}},
        {"a relative line after a close starts at the closed sub-path's start",
         [](t_jgraphics *g) {
             jgraphics_move_to(g, 2, 3);
             jgraphics_line_to(g, 10, 3);
             jgraphics_line_to(g, 10, 8);
             jgraphics_close_path(g);
             // Closing moves the current point back to (2, 3), so the relative (1, 1) ends at (3,
             // 4). No new move record is put in between.
             jgraphics_rel_line_to(g, 1, 1);
         },
         {{0, 2, 3}, {1, 10, 3}, {1, 10, 8}, {4, 0, 0}, {1, 3, 4}}},
        {"a relative move under a scale",
         [](t_jgraphics *g) {
             jgraphics_scale(g, 2, 2);
             jgraphics_move_to(g, 1, 1);
             // Relative steps are in user units: from user (1, 1) to (2, 1), which is device (4,
             // 2). The earlier move stays in the path as its own record.
             jgraphics_rel_move_to(g, 1, 0);
             jgraphics_rel_line_to(g, 0, 1);
         },
         {{0, 2, 2}, {0, 4, 2}, {1, 4, 4}}},
        {"a negative rectangle",
         [](t_jgraphics *g) { jgraphics_rectangle(g, 10, 10, -5, -5); },
         {{0, 5, 5}, {1, 10, 5}, {1, 10, 10}, {1, 5, 10}, {1, 5, 5}, {4, 0, 0}}},
        {"close twice and close nothing",
         [](t_jgraphics *g) {
             // Neither a close on an empty path nor a second close in a row adds a record.
             jgraphics_close_path(g);
             jgraphics_move_to(g, 1, 1);
             jgraphics_line_to(g, 2, 2);
             jgraphics_close_path(g);
             jgraphics_close_path(g);
         },
         {{0, 1, 1}, {1, 2, 2}, {4, 0, 0}}},
        {"an arc after a move starts afresh",
         [](t_jgraphics *g) {
             jgraphics_move_to(g, 0, 0);
             // After a lone move the arc opens its own sub-path at angle 0, which is (50 + 10,
             // 50), instead of drawing a line from (0, 0).
             jgraphics_arc(g, 50, 50, 10, 0, pi / 2);
         },
         {{0, 0, 0}, {0, 60, 50}}},
        {"a bubble without height", [](t_jgraphics *g) {
             // A height of 1 here, and a width of 0.5 in the next case, must leave the path empty,
             // without even a stray move.
             jgraphics_bubble(g, 0, 0, 40, 1, 4, 5, 20, 2, 0.5, 6);
         },
         {}},
        {"a bubble without width", [](t_jgraphics *g) {
             jgraphics_bubble(g, 0, 0, 0.5, 30, 4, 5, 20, 2, 0.5, 6);
         },
         {}},
        {"new path empties", [](t_jgraphics *g) {
             jgraphics_rectangle(g, 0, 0, 1, 1);
             jgraphics_new_path(g);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        c.build(context.g);
        std::vector<Element> got = context.elements();
        // rfind with position 0 asks whether the name starts with "an arc". Renaming that case
        // would send its full list of segments to the comparison and fail on size.
        if (std::string(c.name).rfind("an arc", 0) == 0) {
            ASSERT_GE(got.size(), 3u);
            EXPECT_EQ(1, got[2].type);
            got.resize(2);  // the arc's own segments are the toolkit's
        }
        expect_elements(c.want, got);
    }
}

TEST(JgraphicsPath, ArcSweeps)
{
    struct Case {
        const char *name;
        void (*build)(t_jgraphics *);
        double want_length;
    };
    // Arcs are judged by length, which does not depend on how many segments they are split into.
    // With radius 10 a full turn is 20 * pi, the most either direction may sweep; from pi to 0 the
    // arc runs on to 2 * pi, half a turn.
    const Case cases[] = {
        {"no sweep", [](t_jgraphics *g) { jgraphics_arc(g, 0, 0, 10, 0, 0); }, 0},
        {"a half turn", [](t_jgraphics *g) { jgraphics_arc(g, 0, 0, 10, 0, pi); }, 10 * pi},
        {"seven half turns are cut to one turn",
         [](t_jgraphics *g) { jgraphics_arc(g, 0, 0, 10, 0, 7 * pi); }, 20 * pi},
        {"an end before the start goes round",
         [](t_jgraphics *g) { jgraphics_arc(g, 0, 0, 10, pi, 0); }, 10 * pi},
        {"negative, a quarter", [](t_jgraphics *g) {
             jgraphics_arc_negative(g, 0, 0, 10, 0, -pi / 2);
         },
         5 * pi},
        {"negative, cut to one turn", [](t_jgraphics *g) {
             jgraphics_arc_negative(g, 0, 0, 10, 0, -9 * pi);
         },
         20 * pi},
        {"under a scale the arc scales too", [](t_jgraphics *g) {
             jgraphics_scale(g, 3, 3);
             jgraphics_arc(g, 0, 0, 10, 0, pi);
         },
         30 * pi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        c.build(context.g);
        // One percent covers segments that are slightly shorter than the true curve. The fixed
        // 0.05 gives the case of no sweep, whose wanted length is 0, some slack too.
        EXPECT_NEAR(c.want_length, context.length(), 0.01 * c.want_length + 0.05);
    }
}

TEST(JgraphicsPath, AnArcKeepsEarlierPointsUnderARotation)
{
    Context context;
    jgraphics_rotate(context.g, 0.5);
    jgraphics_move_to(context.g, 3, 4);
    jgraphics_line_to(context.g, 8, 1);
    std::vector<Element> before = context.elements();
    // Adding an arc under a rotation must not turn the points already there, which were stored in
    // device space when they were added.
    jgraphics_arc(context.g, 20, 20, 5, 0, 1);
    std::vector<Element> after = context.elements();
    // This also guards the read of after[before.size()] below, the first record the arc added.
    ASSERT_GT(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(before[i].points[0], after[i].points[0], 1e-3);
        EXPECT_NEAR(before[i].points[1], after[i].points[1], 1e-3);
    }
    EXPECT_EQ(1, after[before.size()].type);  // the arc joins the path with a line
}

TEST(JgraphicsPath, FullCornersMakeARoundedRectangleACircle)
{
    Context context;
    // Corners of 20 exceed the 10 by 10 box and are cut to fit, leaving a circle of radius 5
    // around (5, 5).
    jgraphics_rectangle_rounded(context.g, 0, 0, 10, 10, 20, 20);
    t_jpath *path = jgraphics_copy_path(context.g);
    double length = jgraphics_path_getlength(path);
    EXPECT_NEAR(10 * pi, length, 0.1);
    // The length alone could match another shape, so points along the outline are checked for
    // their distance from the centre.
    for (double along = 0; along < length; along += length / 16) {
        double x = 0, y = 0;
        jgraphics_path_getpointalongpath(path, along, &x, &y);
        EXPECT_NEAR(5.0, std::hypot(x - 5, y - 5), 0.05) << along;
    }
    jgraphics_path_destroy(path);
}

TEST(JgraphicsPath, ElementRecords)
{
    Context context;
    jgraphics_move_to(context.g, 1, 2);
    jgraphics_curve_to(context.g, 3, 4, 5, 6, 7, 8);
    jgraphics_line_to(context.g, 9, 10);
    jgraphics_close_path(context.g);
    std::vector<Element> got = context.elements();
    ASSERT_EQ(4u, got.size());
    // A curve stores its two control points and then its end; the other types use the first pair
    // at most, and unused slots are zero.
    const Element want[] = {{{1, 2, 0, 0, 0, 0}, 0},
                            {{3, 4, 5, 6, 7, 8}, 3},
                            {{9, 10, 0, 0, 0, 0}, 1},
                            {{0, 0, 0, 0, 0, 0}, 4}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].type, got[i].type);
        for (int p = 0; p < 6; ++p) EXPECT_EQ(want[i].points[p], got[i].points[p]) << p;
    }
    // The context's address serves as a recognisable marker: with a null path the call answers 0
    // and must not write to the output pointer.
    void *untouched = &context;
    EXPECT_EQ(0, jgraphics_path_getpathelems(nullptr, &untouched));
    EXPECT_EQ(&context, untouched);
    t_jpath *path = jgraphics_copy_path(context.g);
    EXPECT_EQ(0, jgraphics_path_getpathelems(path, nullptr));
    jgraphics_path_destroy(path);
    jgraphics_path_destroy(nullptr);
}

TEST(JgraphicsPath, CurrentPointAndExtents)
{
    Context context;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    jgraphics_scale(context.g, 2, 2);
    // The extents come back in user space, so far values of 1e9 are halved by the scale to 5e8.
    // Left is greater than right, which marks the box as empty.
    jgraphics_fill_extents(context.g, &x1, &y1, &x2, &y2);  // empty: the far values, mapped
    EXPECT_EQ(5e8, x1);
    EXPECT_EQ(5e8, y1);
    EXPECT_EQ(-5e8, x2);
    EXPECT_EQ(-5e8, y2);
    jgraphics_rectangle(context.g, 1, 2, 3, 4);
    // Building multiplies by 2 and reading divides by 2, so the rectangle comes back as given,
    // from (1, 2) to (4, 6), exactly.
    jgraphics_fill_extents(context.g, &x1, &y1, &x2, &y2);
    EXPECT_EQ(1.0, x1);
    EXPECT_EQ(2.0, y1);
    EXPECT_EQ(4.0, x2);
    EXPECT_EQ(6.0, y2);
    jgraphics_move_to(context.g, 7, 9);
    double x = 0, y = 0;
    jgraphics_get_current_point(context.g, &x, &y);
    EXPECT_EQ(7.0, x);
    EXPECT_EQ(9.0, y);
}

}  // namespace jgraphics_path_test
}  // namespace

namespace {
namespace jgraphics_path_test {

// The path is an open L: 10 along the top, then 5 down. At distance 12 a point is 2 down the
// second leg, at (10, 2).
TEST(JgraphicsPath, PathObjectMeasuresAndCrossings)
{
    Context context;
    jgraphics_move_to(context.g, 0, 0);
    jgraphics_line_to(context.g, 10, 0);
    jgraphics_line_to(context.g, 10, 5);
    t_jpath *path = jgraphics_copy_path(context.g);
    EXPECT_NEAR(15.0, jgraphics_path_getlength(path), 1e-4);
    double x = -1, y = -1;
    jgraphics_path_getpointalongpath(path, 12, &x, &y);
    EXPECT_NEAR(10.0, x, 1e-4);
    EXPECT_NEAR(2.0, y, 1e-4);
    struct Crossing {
        double x1, y1, x2, y2;
        int32_t want;
    };
    // The second probe, from (5, 1) to (5, 3), would hit the diagonal from (10, 5) back to (0, 0)
    // at y 2.5, so the wanted 0 shows that an open path is not closed for the test.
    for (const Crossing &c : {Crossing{5, -3, 5, 3, 1}, Crossing{5, 1, 5, 3, 0},
                              Crossing{8, 2, 12, 2, 1}, Crossing{-5, -5, -1, -1, 0}}) {
        SCOPED_TRACE(std::to_string(c.x1) + " " + std::to_string(c.y1));
        EXPECT_EQ(c.want, jgraphics_path_object_intersects_line(path, c.x1, c.y1, c.x2, c.y2));
        // The context has no transform, so its current path must give the same answers as the
        // copied object.
        EXPECT_EQ(c.want, jgraphics_path_intersects_line(context.g, c.x1, c.y1, c.x2, c.y2));
    }
    struct Stroke {
        int32_t cap;
        double want_left;  // leftmost x of the outline
    };
    // With a thickness of 4 the outline reaches 2 to each side. Cap 0 ends flush at x 0, while 1
    // and 2 extend the end by those 2 units; the out-of-range 9 must extend it as well.
    for (const Stroke &c : {Stroke{0, 0}, Stroke{1, -2}, Stroke{2, -2}, Stroke{9, -2}}) {
        SCOPED_TRACE(c.cap);
        t_jpath *outline = jgraphics_path_createstroked(path, 4, c.cap);
        ASSERT_NE(nullptr, outline);
        // A fresh context turns the outline into a current path, so that its box can be read with
        // fill_extents.
        t_jgraphics *probe = jgraphics_create(nullptr);
        jgraphics_append_path(probe, outline);
        double left = 0, top = 0, right = 0, bottom = 0;
        jgraphics_fill_extents(probe, &left, &top, &right, &bottom);
        EXPECT_NEAR(c.want_left, left, 0.05);
        EXPECT_NEAR(-2.0, top, 0.05);
        jgraphics_destroy(probe);
        jgraphics_path_destroy(outline);
    }
    jgraphics_path_destroy(path);
    // Null paths are accepted and answer 0 or null.
    EXPECT_EQ(0, jgraphics_path_object_intersects_line(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(nullptr, jgraphics_path_createstroked(nullptr, 1, 0));
    EXPECT_EQ(0.0, jgraphics_path_getlength(nullptr));
}

TEST(JgraphicsPath, WhereASegmentCrossesARectangle)
{
    // Position and size, so the rectangle spans 10 to 30 both ways.
    const t_rect r{10, 10, 20, 20};
    struct Case {
        const char *name;
        double x1, y1, x2, y2;
        int32_t want;
        double ix, iy;
    };
    // Only crossing an edge counts: a segment wholly inside answers 0, like one wholly outside.
    // The line from (40, 0) to (20, 20) passes exactly through the top right corner, (30, 10).
    const Case cases[] = {
        {"down through the top", 15, 0, 15, 20, 1, 15, 10},
        {"in from the left", 0, 20, 20, 20, 1, 10, 20},
        {"top before right", 40, 0, 20, 20, 1, 30, 10},
        {"out through the bottom", 20, 20, 20, 40, 1, 20, 30},
        {"inside only", 12, 12, 20, 20, 0, -1, -1},
        {"outside only", 0, 0, 5, 40, 0, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start at -1, and the cases without a crossing want -1 back, so a miss must
        // leave them unwritten.
        double ix = -1, iy = -1;
        EXPECT_EQ(c.want, jgraphics_line_intersects_rect(c.x1, c.y1, c.x2, c.y2, r, &ix, &iy));
        EXPECT_NEAR(c.ix, ix, 1e-4);
        EXPECT_NEAR(c.iy, iy, 1e-4);
    }
}

}  // namespace jgraphics_path_test
}  // namespace

namespace {
namespace jgraphics_path_test {

TEST(JgraphicsPath, ShapesCoverTheirBoxes)
{
    struct Case {
        const char *name;
        void (*build)(t_jgraphics *);
        double left, top, right, bottom;
    };
    // ellipse and oval take a corner and a size, whereas ovalarc takes a centre and two radii:
    // half a turn around (0, 0) with 10 and 5 covers x -10 to 10 and y 0 to 5.
    const Case cases[] = {
        {"ellipse", [](t_jgraphics *g) { jgraphics_ellipse(g, 0, 0, 20, 10); }, 0, 0, 20, 10},
        {"oval", [](t_jgraphics *g) { jgraphics_oval(g, 2, 4, 20, 10); }, 2, 4, 22, 14},
        {"half an oval arc", [](t_jgraphics *g) { jgraphics_ovalarc(g, 0, 0, 10, 5, 0, pi); }, -10,
         0, 10, 5},
        {"a quarter pie", [](t_jgraphics *g) { jgraphics_piesegment(g, 0, 0, 10, 0, pi / 2, 0); },
         0, 0, 10, 10},
        {"a ring's quarter", [](t_jgraphics *g) {
             // From pi to 3 * pi / 2 lies the upper left quarter. Its box would be the same for a
             // solid pie, so this case does not show that the middle is open.
             jgraphics_piesegment(g, 0, 0, 10, pi, 3 * pi / 2, 0.5);
         },
         -10, -10, 0, 0},
        {"a relative curve", [](t_jgraphics *g) {
             jgraphics_move_to(g, 1, 1);
             // All three points are offsets from the starting point (1, 1), not from one another,
             // so the curve ends at (4, 1).
             jgraphics_rel_curve_to(g, 1, 0, 2, 2, 3, 0);
         },
         1, 1, 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        c.build(context.g);
        double left = 0, top = 0, right = 0, bottom = 0;
        jgraphics_fill_extents(context.g, &left, &top, &right, &bottom);
        EXPECT_NEAR(c.left, left, 0.1);
        EXPECT_NEAR(c.top, top, 0.1);
        EXPECT_NEAR(c.right, right, 0.1);
        // The relative curve needs the wider slack: it dips to about y 1.89, near enough to the
        // wanted 2, while its control point at y 3 would be too far.
        EXPECT_NEAR(c.bottom, bottom, 0.5);
    }
    Context context;
    jgraphics_oval(context.g, 2, 4, 20, 10);
    ASSERT_FALSE(context.elements().empty());
    EXPECT_EQ(0, context.elements()[0].type);
    // The oval starts at x 2 + 20 / 2 = 12 on its top edge, y 4.
    EXPECT_EQ(12.0f, context.elements()[0].points[0]);  // the top centre
    EXPECT_EQ(4.0f, context.elements()[0].points[1]);
}

TEST(JgraphicsPath, RoundedCornersShortenThePath)
{
    Context context;
    jgraphics_rectangle(context.g, 0, 0, 20, 20);
    EXPECT_NEAR(80.0, context.length(), 1e-3);
    // Rounding rewrites the current path in place. A quarter circle of radius 4 replaces 8 units
    // of edge by about 6.28, so four corners would bring 80 down to about 73.1, within the bounds
    // below.
    jgraphics_path_roundcorners(context.g, 4);
    double rounded = context.length();
    EXPECT_LT(rounded, 79.0);
    EXPECT_GT(rounded, 70.0);
}

}  // namespace jgraphics_path_test
}  // namespace
