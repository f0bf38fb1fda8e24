// SPDX-License-Identifier: GPL-3.0-or-later
/* Cord geometry and routing: the midpoint block (growth, insertion, removal, a failed growth),
   snapping and the outlet's vertical first segment, moving segments, the two layouts ("lineup"
   and "route" around boxes, past a panel, within its time budget) and the crossing rule of the
   hit test. */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/data/algorithms/gridpath_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/cords/jpatchline_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/cord_points.h"

namespace {
namespace jpatchline_geometry_test {

using namespace patcher_fixture;

namespace {

// Checks a cord's midpoints and the operations that change or test them. The fixture joins two
// boxes, one straight above the other, and sends typed messages to that cord, then compares the
// returned code and the resulting points. Points are flat lists of x, y pairs, and segment i ends
// at midpoint i, so segment 0 leaves the outlet and the segment after the last midpoint reaches
// the inlet. Settings that reach beyond one cord, the simulated allocation failure and the
// replaced clock, are switched back within the test that uses them.
double budget_clock_now = 0.0;
// The reading lives outside the function, so it grows from call to call: 400, then 800, then 1200.
// A search that compares two readings uses up its budget after a few looks, without any real
// waiting.
double budget_clock()
{
    budget_clock_now += 400.0;  // every look at the clock costs 0.4 s
    return budget_clock_now;
}

class Geometry : public PatcherTest {
protected:
    // Both boxes have the left edge 100, so the cord falls straight down. Several tests rely on
    // that, such as the wall that has to lie in its way.
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        a = make_box(p, "zptest a", 100, 0);
        b = make_box(p, "zptest b", 100, 200);
        cord = connect(a, b);
    }
    // The new cord is only returned, not stored in the member, so send() and points() keep working
    // on the old one until a test assigns it.
    t_object *connect(t_object *from, t_object *to)
    {
        t_atom atoms[5] = {obj_atom(p), obj_atom(from), long_atom(0), obj_atom(to), long_atom(0)};
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    }
    // The 99 is neither success nor any error expected here, so a message that sets no result
    // cannot be taken for one that returned 0 or -1. The arguments come by value because the call
    // wants an array it may write to.
    t_atom_long send(const char *message, std::vector<t_atom> args)
    {
        t_atom rv;
        atom_setlong(&rv, 99);
        object_method_typed(cord, gensym(message), static_cast<int32_t>(args.size()),
                            args.data(), &rv);
        return atom_getlong(&rv);
    }
    std::vector<double> points() { return cord_points(cord); }
    void set_points(const std::vector<double> &xy) { set_cord_points(cord, xy); }
    std::vector<double> point(const char *attribute)
    {
        double xy[2] = {};
        object_attr_getdouble_array(cord, gensym(attribute), 2, xy);
        return {xy[0], xy[1]};
    }
    // A cord without midpoints has no block at all, which counts as capacity 0.
    int32_t capacity()
    {
        t_jpatchline_points *block = jpatchline_record(cord)->points;
        return block ? block->capacity : 0;
    }
    t_object *p = nullptr, *a = nullptr, *b = nullptr, *cord = nullptr;
};

TEST_F(Geometry, EndPointsAreTheLetCentres)
{
    std::vector<double> start = point("startpoint");
    std::vector<double> end = point("endpoint");
    EXPECT_GT(start[0], 100.0);
    EXPECT_LT(start[0], 110.0);
    EXPECT_GT(start[1], 10.0);  // near the bottom of a
    EXPECT_LE(start[1], 20.0);
    EXPECT_LE(end[1], 200.0);   // one above the inlet's centre, at the box's top
    EXPECT_GT(end[1], 195.0);
    EXPECT_EQ(start[0], end[0]);
}

TEST_F(Geometry, InsertingGrowsByTwentyAndMinusOneAppends)
{
    EXPECT_EQ(0, capacity());  // no block until the first midpoint
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0, send("insertsegment", {long_atom(-1), float_atom(i), float_atom(50)}));
    // The first block holds ten points, so these ten fill it and the eleventh is the first to
    // force growth, to 10 + 20 = 30.
    EXPECT_EQ(10, capacity());
    EXPECT_EQ(0, send("insertsegment", {long_atom(-1), float_atom(10), float_atom(50)}));
    EXPECT_EQ(30, capacity());
    std::vector<double> xy = points();
    ASSERT_EQ(22u, xy.size());
    EXPECT_EQ(10.0, xy[20]);  // appended last
    // An index from 0 up to the count inserts in front of that point. This makes twelve points, so
    // the one appended next is the thirteenth and its x is at position 24.
    EXPECT_EQ(0, send("insertsegment", {long_atom(0), float_atom(-5), float_atom(1)}));
    EXPECT_EQ(-5.0, points()[0]);  // before point 0
    EXPECT_EQ(0, send("insertsegment", {long_atom(99), float_atom(77), float_atom(1)}));
    EXPECT_EQ(77.0, points()[24]);  // past the end appends
}

TEST_F(Geometry, FailedGrowthLeavesTheCordAsItWas)
{
    // Ten points fill the first block exactly; with one fewer the next insertion would need no
    // memory and could not fail.
    for (int i = 0; i < 10; ++i)
        send("insertsegment", {long_atom(-1), float_atom(i), float_atom(i)});
    std::vector<double> before = points();
    jpatchline_setgrowfailure(1);
    EXPECT_EQ(ZOL_ERR_OUT_OF_MEMORY, send("insertsegment", atom_list({-1, 1.0, 1.0})));
    jpatchline_setgrowfailure(0);
    EXPECT_EQ(before, points());
    EXPECT_EQ(10, capacity());
}

TEST_F(Geometry, FailedFirstBlockLeavesTheCordWithoutMidpoints)
{
    jpatchline_setgrowfailure(1);
    t_object *other = connect(b, a);  // a cord needs no block to be made
    // This goes to the fixture's cord, not to the one just made, as that was not assigned to the
    // member.
    t_atom_long refused = send("insertsegment", {long_atom(-1), float_atom(1), float_atom(1)});
    jpatchline_setgrowfailure(0);
    EXPECT_NE(nullptr, other);
    EXPECT_EQ(ZOL_ERR_OUT_OF_MEMORY, refused);
    EXPECT_TRUE(points().empty());
    EXPECT_EQ(0, capacity());
    // After the refused allocation the cord must still be usable: the same insertion now succeeds
    // and makes the usual first block of ten.
    EXPECT_EQ(0, send("insertsegment", {long_atom(-1), float_atom(1), float_atom(1)}));
    EXPECT_EQ(10, capacity());
}

TEST_F(Geometry, RemoveAndSetClampTheirIndex)
{
    EXPECT_EQ(0, send("removesegment", {long_atom(0)}));  // nothing to remove
    // Removing from an empty cord counts as done, while setting a point that does not exist is an
    // error.
    EXPECT_EQ(-1, send("setmidpoint", {long_atom(0), float_atom(1), float_atom(1)}));
    set_points({40, 60, 170, 70, 300, 140});
    // Index 7 is past the three points, so the last one goes. In the same way -1 selects the last
    // point for setmidpoint below, which is why the x of the second point changes.
    EXPECT_EQ(0, send("removesegment", {long_atom(7)}));
    EXPECT_EQ((std::vector<double>{40, 60, 170, 70}), points());
    EXPECT_EQ(0, send("setmidpoint", {long_atom(-1), float_atom(250), float_atom(75)}));
    EXPECT_EQ(250.0, points()[2]);
    // The index is valid here, but movesegment needs both offsets and refuses a single one.
    EXPECT_EQ(-1, send("movesegment", {long_atom(1), float_atom(1)}));
}

TEST_F(Geometry, TheSegmentLeavingTheOutletStaysVertical)
{
    std::vector<double> start = point("startpoint");
    struct Case {
        const char *name;
        double x, y;
        double wantx, wanty;
    };
    const Case cases[] = {
        // Sideways and almost level: not made horizontal.
        {"sideways", start[0] + 40, start[1] + 3, start[0] + 40, start[1] + 3},
        {"within six pixels", start[0] + 5, start[1] + 50, start[0], start[1] + 50},
        {"beyond six pixels", start[0] + 7, start[1] + 50, start[0] + 7, start[1] + 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_points({0, 0, 300, 300});
        // For point 0 the neighbour before it is the outlet, not a midpoint. At 5 pixels across, x
        // is pulled onto the outlet's x; at 7 it stays. A height difference of only 3 is left
        // alone, since a level first segment would leave the outlet sideways.
        send("setmidpoint", {long_atom(0), float_atom(c.x), float_atom(c.y)});
        std::vector<double> now = points();
        ASSERT_EQ(4u, now.size());
        EXPECT_EQ((std::vector<double>{c.wantx, c.wanty}), std::vector<double>(now.begin(), now.begin() + 2));
    }
    // A later point snaps level with the one before it.
    set_points({40, 60, 300, 300});
    send("setmidpoint", {long_atom(1), float_atom(170), float_atom(63)});
    EXPECT_EQ(60.0, points()[3]);
}

TEST_F(Geometry, MoveSegmentKeepsItsDirectionUnlessFree)
{
    struct Case {
        const char *name;
        std::vector<double> before;
        std::vector<t_atom> args;
        std::vector<double> after;
    };
    const std::vector<double> vertical{40, 60, 40, 120, 170, 130};
    const std::vector<double> horizontal{40, 60, 40, 120, 170, 120, 300, 200};
    // The arguments are the segment, the two offsets and an optional flag that frees the movement.
    // Segment 1 joins points 0 and 1, from (40, 60) to (40, 120); offsets of 5 and 9 shift both
    // ends by 5 across and drop the 9, unless the flag is set. For the level segment 2 the 5 is
    // dropped instead.
    const Case cases[] = {
        {"vertical moves sideways", vertical, atom_list({1, 5.0, 9.0}),
         {45, 60, 45, 120, 170, 130}},
        {"vertical free", vertical, atom_list({1, 5.0, 9.0, 1}), {45, 69, 45, 129, 170, 130}},
        {"horizontal moves up and down", horizontal, {long_atom(2), float_atom(5), float_atom(9)},
         {40, 60, 40, 129, 170, 129, 300, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Straightening is turned off because the free move ends with points at heights 129 and
        // 130, close enough to be pulled level and spoil the exact comparison.
        object_attr_setfloat(cord, gensym("straightthresh"), 0);  // the points as given
        set_points(c.before);
        EXPECT_EQ(c.before, points());
        EXPECT_EQ(0, send("movesegment", c.args));
        EXPECT_EQ(c.after, points());
    }
    // The first and last segments have a box at one end, so they cannot be shifted as a whole. The
    // four points left by the last case allow segments 1 to 3.
    EXPECT_EQ(-1, send("movesegment", {long_atom(0), float_atom(1),
                                       float_atom(1)}));  // outside 1 .. N-1
    EXPECT_EQ(-1, send("movesegment", {long_atom(4), float_atom(1),
                                       float_atom(1)}));  // four points: 1 .. 3
}

TEST_F(Geometry, LineupGivesTwoOrFourPoints)
{
    std::vector<double> s = point("startpoint");
    std::vector<double> e = point("endpoint");
    EXPECT_EQ(0, send("lineup", {}));
    // Two points at half height are enough when the inlet is below: down, across, down.
    double m = (s[1] + e[1]) / 2;
    EXPECT_EQ((std::vector<double>{s[0], m, e[0], m}), points());

    // An inlet above the outlet: down, across, up.
    t_object *high = make_box(p, "zptest high", 300, -200);
    // Assigning the member makes send(), point() and points() work on the new cord from here on.
    cord = connect(a, high);
    s = point("startpoint");
    e = point("endpoint");
    EXPECT_EQ(0, send("lineup", {}));
    double c = (s[0] + e[0]) / 2;
    // The cord drops 10 below the outlet, crosses to the middle between the boxes, climbs to 10
    // above the inlet and enters it from above, which takes four points.
    EXPECT_EQ((std::vector<double>{s[0], s[1] + 10, c, s[1] + 10, c, e[1] - 10, e[0], e[1] - 10}),
              points());
}

// No segment of the cord's drawn polyline crosses rect.
bool clear_of(t_object *cord, const double *rect)
{
    // A result of -1 means that no segment crosses the rectangle's edge. A segment lying wholly
    // inside is not counted as a crossing, so this does not detect it.
    return jpatchline_crossingsegment(cord, rect) < 0;
}

TEST_F(Geometry, RouteGoesAroundABoxInTheWay)
{
    const double wall[4] = {60, 90, 130, 30};
    t_object *in_the_way = make_box(p, "zptest wall", wall[0], wall[1]);
    object_attr_setdouble_array(in_the_way, gensym("patching_rect"), 4, wall);
    // Without this check the test could pass with a wall that was never in the way. The wall spans
    // 60 to 190 across, and the cord falls between 100 and 110.
    EXPECT_FALSE(clear_of(cord, wall));  // straight down runs through it
    EXPECT_EQ(0, send("route", {}));
    EXPECT_GE(jpatchline_midpointcount(cord), 2);
    EXPECT_TRUE(clear_of(cord, wall));
}

TEST_F(Geometry, RouteIgnoresAPanelBehindBothEnds)
{
    // Routing once without the panel gives the reference points; the panel, which covers both
    // boxes, must not change them at all.
    EXPECT_EQ(0, send("route", {}));
    std::vector<double> alone = points();
    t_object *panel = make_box(p, "zptest panel", 0, 0);
    const double behind[4] = {-50, -50, 400, 400};
    object_attr_setdouble_array(panel, gensym("patching_rect"), 4, behind);
    EXPECT_EQ(0, send("route", {}));
    EXPECT_EQ(alone, points());
}

TEST_F(Geometry, RoutePastItsBudgetLinesUp)
{
    const double wall[4] = {60, 90, 130, 30};
    t_object *in_the_way = make_box(p, "zptest wall", wall[0], wall[1]);
    object_attr_setdouble_array(in_the_way, gensym("patching_rect"), 4, wall);
    send("lineup", {});
    std::vector<double> lined = points();
    // The points of the reference layout are removed, so that the match at the end can only come
    // from the route message itself.
    set_points({});
    astar_setclock(budget_clock);
    // Running out of time is reported as an error, yet the cord still gets a layout, the same as
    // lineup gives.
    EXPECT_NE(0, send("route", {}));
    astar_setclock(nullptr);
    EXPECT_EQ(lined, points());
}

TEST(CordCrossing, SegmentAgainstRectangle)
{
    // The rectangle is given as position and size, so it covers 10 to 30 both ways. Touching its
    // corner counts as crossing, but being wholly inside does not, nor does lying on the line of
    // an edge outside its length.
    const double rect[4] = {10, 10, 20, 20};
    struct Case {
        const char *name;
        double x1, y1, x2, y2;
        int32_t crosses;
    };
    const Case cases[] = {
        {"all left and above", 0, 0, 5, 5, 0},
        {"through, level", 0, 20, 40, 20, 1},
        {"wholly inside", 15, 15, 20, 20, 0},
        {"diagonal through", 0, 0, 40, 40, 1},
        {"above", 0, 5, 40, 5, 0},
        {"into the top edge", 15, 0, 15, 15, 1},
        {"ends on the first corner", 0, 10, 10, 10, 1},
        {"along the top edge beyond", 40, 10, 50, 10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.crosses, jpatchline_segmentcrosses(c.x1, c.y1, c.x2, c.y2, rect));
    }
}

TEST_F(Geometry, CrossingNamesTheFirstSegmentAndTheLastOnlyWithADestination)
{
    object_attr_setfloat(cord, gensym("straightthresh"), 0);
    set_points({40, 60, 170, 90});
    std::vector<double> e = point("endpoint");
    // Segment 1 runs from (40, 60) to (170, 90), so at x = 100 it is at about y = 73.8, between
    // the rectangle's 70 and 80. Segment 0 stays above it and segment 2 starts below it.
    const double middle[4] = {100, 70, 10, 10};  // on segment 1 only
    EXPECT_EQ(1, jpatchline_crossingsegment(cord, middle));
    const double last[4] = {e[0] - 3, e[1] - 5, 6, 3};  // near the inlet: segment 2
    EXPECT_EQ(2, jpatchline_crossingsegment(cord, last));
    const double nowhere[4] = {1000, 1000, 5, 5};
    EXPECT_EQ(-1, jpatchline_crossingsegment(cord, nowhere));
    // The message names the same segment; too few arguments give no answer.
    EXPECT_EQ(1, send("hittest", {float_atom(100), float_atom(70), float_atom(10),
                                  float_atom(10)}));
    EXPECT_EQ(-1, send("hittest", {float_atom(1000), float_atom(1000), float_atom(5),
                                   float_atom(5)}));
    // Three numbers do not make a rectangle, and the answer is the same -1 as for a miss.
    EXPECT_EQ(-1, send("hittest", {float_atom(100), float_atom(70), float_atom(10)}));
}

TEST_F(Geometry, PendingCordTestsNoLastSegment)
{
    t_dictionary *d = dictionary_fromjsontext(
        R"({"source":["obj-1",0],"midpoints":[40.0,60.0,170.0,90.0]})");
    // The dictionary names its source box by id, so the box must carry that id before the cord is
    // made from it.
    object_attr_setsym(a, gensym("id"), gensym("obj-1"));
    t_atom atoms[2] = {obj_atom(p), obj_atom(d)};
    t_object *pending = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 2, atoms));
    // The dictionary remains the caller's and is released once the cord has been built.
    object_free(d);
    ASSERT_NE(nullptr, pending);
    const double past_the_end[4] = {168, 88, 4, 4};  // around the free end only
    // Two midpoints and no destination leave segments 0 and 1 only. The free end (170, 90) lies
    // inside this rectangle, so segment 1 enters it and is named.
    EXPECT_EQ(1, jpatchline_crossingsegment(pending, past_the_end));
    const double beyond[4] = {175, 95, 4, 4};
    // With no inlet to run to, nothing is tested past the free end.
    EXPECT_EQ(-1, jpatchline_crossingsegment(pending, beyond));
}

}  // namespace

}  // namespace jpatchline_geometry_test
}  // namespace
