// SPDX-License-Identifier: GPL-3.0-or-later
/* Snapping a moved or sized box: the edge flags of the handles, the object rules (edges,
   centres, the neighbour margin, straight cords) and the grid worked out on a real patcher,
   the growing rules of the boxes, and the report texts. */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/box/boxsnap.h"
#include "ui/patcherview/box/layoutreport.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {
namespace boxsnap_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

TEST(BoxSnapFlags, HandlesGiveTheirEdges)
{
    // Each edge has one bit, and a corner handle carries the bits of the two sides it joins:
    // handle 2 gives 6 = 2 | 4 and handle 4 gives 12 = 4 | 8. The plain 4 of handle 3 is the right
    // edge, which the middle cord test below sizes.
    const std::array<int, 8> want = {3, 2, 6, 4, 12, 8, 9, 1};
    for (int h = 0; h < 8; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(want[size_t(h)], boxsnap::edgeFlags(h));
    }
    // Handles run from 0 to 7. An index outside them has no edge to move, and -1 and 8 are the
    // values directly on either side of the range.
    for (int h : {-1, 8, 9, 100}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(0, boxsnap::edgeFlags(h));
    }
}

// Box a stays at (100, 100) with size 50 by 20, so its vertical lines are 100, 125 and 150 and its
// horizontal ones 100, 110 and 120. The edge and centre cases below are worked out from these six
// numbers.
class BoxSnap : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = make_box(p, "zptest a", 100, 100);
        place(a, 100, 100, 50, 20);
    }
    // A negative w or h keeps the size the box has; x and y are set whatever their sign. The
    // attribute holds the whole rectangle, so the present one is read first and written back
    // changed.
    void place(t_object *box, double x, double y, double w = -1, double h = -1)
    {
        auto r = rectOf(box);
        r[0] = x;
        r[1] = y;
        if (w >= 0) r[2] = w;
        if (h >= 0) r[3] = h;
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r.data());
    }
    // Puts the anchor first in the selection and asks for one snap. The answer is a set of offsets
    // that nobody applies here: b stays where place put it, as the three inlets test checks after
    // its run.
    boxsnap::Result run(t_object *anchor, int flags, bool mouse = true, bool object = true,
                        bool grid = false, double margin = 2, std::vector<t_object *> more = {})
    {
        atoms.clear();
        more.insert(more.begin(), anchor);
        for (t_object *b : more) {
            t_atom at;
            atom_setobj(&at, b);
            atoms.push_back(at);
        }
        boxsnap::Step s;
        s.patcher = p;
        s.view = &view->ob;
        s.count = t_atom_long(atoms.size());
        // Taken after the last push_back, because a growing vector may move its storage.
        s.selected = atoms.data();
        s.anchor = anchor;
        s.flags = flags;
        s.byMouse = mouse;
        s.object = object;
        s.grid = grid;
        s.margin = margin;
        return boxsnap::snap(s);
    }
    t_object *connect(t_object *from, long outlet, t_object *to, long inlet)
    {
        return jpatchercontroller_connect(jpatcher_get_controller(p), from, outlet, to, inlet);
    }
    // "startpoint" is the outlet end of a cord and "endpoint" its inlet end.
    static std::array<double, 2> point(t_object *cord, const char *which)
    {
        std::array<double, 2> pt{};
        object_attr_getdouble_array(cord, gensym(which), 2, pt.data());
        return pt;
    }
    t_object *a = nullptr;
    std::vector<t_atom> atoms;
};

// A left edge dragged near a neighbour's right edge lands the margin beyond it, the guide on
// that edge; from the tolerance on, nothing moves.
TEST_F(BoxSnap, LeftEdgeNearANeighboursRightEdgeLandsAtTheMargin)
{
    t_object *b = make_box(p, "zptest b", 0, 0);
    struct Case {
        double x, margin;
        bool snaps;
    };
    // What counts is the distance from b's left edge to the edge at 150, not to the landing place.
    // At 147.5 it is 2.5, so b moves by 4.5 to 152. At 153 it is exactly 3 and still snaps, to 155
    // with the margin of 5, while 3.01 is too far. At 152 with a margin of 2 the move is 0 and the
    // guide shows all the same.
    const Case cases[] = {{152, 2, true}, {147.5, 2, true}, {153, 5, true}, {153.01, 2, false},
                          {152, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " margin " + std::to_string(c.margin));
        place(b, c.x, 105);
        const auto r = run(b, boxsnap::moveFlags, true, true, false, c.margin);
        if (c.snaps) {
            EXPECT_DOUBLE_EQ(150 + c.margin - c.x, r.dx1);
            // A move shifts both sides alike, so the width is kept.
            EXPECT_DOUBLE_EQ(r.dx1, r.dx2);
            ASSERT_TRUE(r.vertical.shown);
            EXPECT_DOUBLE_EQ(150, r.vertical.x1);
            EXPECT_DOUBLE_EQ(150, r.vertical.x2);
            EXPECT_DOUBLE_EQ(100, r.vertical.y1);
            EXPECT_DOUBLE_EQ(125, r.vertical.y2);
        } else {
            EXPECT_EQ(0, r.dx1);
            EXPECT_FALSE(r.vertical.shown);
        }
        EXPECT_EQ(0, r.dy1);
        EXPECT_FALSE(r.horizontal.shown);
    }
}

// Edges and centres line up with boxes that are not selected; a nudge only with exact ones.
TEST_F(BoxSnap, EdgesAndCentresLineUpWithUnselectedBoxes)
{
    t_object *b = make_box(p, "zptest b", 0, 0);
    // The size differs from a's 50 by 20 on purpose of the table: with the left edges level, the
    // centres are 5 apart and the right edges 10. Boxes of equal size would match on all three
    // lines at once.
    place(b, 0, 0, 60, 30);
    struct Case {
        const char *name;
        double x, y;
        bool mouse;
        double dx, dy;
        bool vertical, horizontal;
        double guideX, guideY;
    };
    // The nearest line does not decide: at 97 the left edge is 3 away from 100 and the centre,
    // 127, is 2 away from 125, yet the edge wins. The other rows: 88 + 60 = 148 goes to 150, 96 +
    // 15 = 111 goes to 110 and 91 + 30 = 121 goes to 120. A guide can show with a move of 0, as
    // for the exact nudge.
    const Case cases[] = {
        {"left edge", 102, 300, true, -2, 0, true, false, 100, 0},
        {"left edge at the tolerance", 97, 300, true, 3, 0, true, false, 100, 0},
        {"centre", 93, 300, true, 2, 0, true, false, 125, 0},  // 123 to 125
        {"right edge", 88, 300, true, 2, 0, true, false, 150, 0},
        {"apart", 300, 300, true, 0, 0, false, false, 0, 0},
        {"top edge", 400, 101, true, 0, -1, false, true, 0, 100},
        {"vertical centre", 400, 96, true, 0, -1, false, true, 0, 110},
        {"bottom edge", 400, 91, true, 0, -1, false, true, 0, 120},
        {"nudge, exact", 100, 300, false, 0, 0, true, false, 100, 0},
        {"nudge, one off", 101, 300, false, 0, 0, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        place(b, c.x, c.y);
        const auto r = run(b, boxsnap::moveFlags, c.mouse);
        EXPECT_NEAR(c.dx, r.dx1, 1e-9);
        EXPECT_NEAR(c.dy, r.dy1, 1e-9);
        EXPECT_EQ(c.vertical, r.vertical.shown);
        EXPECT_EQ(c.horizontal, r.horizontal.shown);
        if (c.vertical && r.vertical.shown) { EXPECT_DOUBLE_EQ(c.guideX, r.vertical.x1); }
        if (c.horizontal && r.horizontal.shown) {
            EXPECT_DOUBLE_EQ(c.guideY, r.horizontal.y1);
            // The guide spans both boxes, from a's left edge at 100 to b's right edge at 400 + 60.
            EXPECT_DOUBLE_EQ(100, r.horizontal.x1);
            EXPECT_DOUBLE_EQ(460, r.horizontal.x2);
        }
    }
    // The same place as in the "left edge" row, which moved by -2; what differs is that a is
    // selected too.
    place(b, 102, 300);
    const auto both = run(b, boxsnap::moveFlags, true, true, false, 2, {a});
    EXPECT_EQ(0, both.dx1) << "a selected box is never a target";
    EXPECT_FALSE(both.vertical.shown);
}

TEST_F(BoxSnap, NothingWithoutAnchorSelectionOrSwitches)
{
    // At 102 the left edge is within reach of a's edge at 100, so a 0 below comes from the part
    // that was left out and not from the distance.
    t_object *b = make_box(p, "zptest b", 102, 300);
    EXPECT_EQ(0, run(b, boxsnap::moveFlags, true, false, false).dx1);
    // Filled by hand, because run puts the anchor into the selection and cannot give an empty one.
    boxsnap::Step s;
    s.patcher = p;
    s.view = &view->ob;
    s.anchor = b;
    s.flags = boxsnap::moveFlags;
    s.object = true;
    s.byMouse = true;
    EXPECT_EQ(0, boxsnap::snap(s).dx1) << "no selected boxes";
    t_atom one;
    atom_setobj(&one, b);
    s.count = 1;
    s.selected = &one;
    s.anchor = nullptr;
    EXPECT_EQ(0, boxsnap::snap(s).dx1) << "no anchor";
}

TEST_F(BoxSnap, GridRoundsAnAxisWithoutAnObjectMatch)
{
    t_object *b = make_box(p, "zptest b", 22, 337);
    const double grid[2] = {15, 15};
    object_attr_setdouble_array(p, gensym("gridsize"), 2, grid);
    auto r = run(b, boxsnap::moveFlags, true, false, true);
    EXPECT_DOUBLE_EQ(-7, r.dx1);  // 22 to 15
    EXPECT_DOUBLE_EQ(-7, r.dy1);  // 337 to 330
    place(b, 101, 337);           // x lines up with a; y still goes to the grid
    r = run(b, boxsnap::moveFlags, true, true, true);
    // The grid alone would take 101 to 105; -1 shows that the object match comes first on its
    // axis.
    EXPECT_DOUBLE_EQ(-1, r.dx1);
    EXPECT_DOUBLE_EQ(-7, r.dy1);
}

// A cord whose ends differ by 3 units across runs straight; by 3.01 it is left alone.
TEST_F(BoxSnap, NearlyVerticalCordBecomesVertical)
{
    t_object *b = make_box(p, "zptest b", 300, 300);
    t_object *cord = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    for (double off : {3.0, -2.5, 3.01}) {
        SCOPED_TRACE(off);
        place(b, 300, 300);
        // Measured with b at 300, this is the shift that makes the cord vertical, so placing b at
        // 300 + gap + off leaves the cord exactly off units out.
        const double gap = point(cord, "startpoint")[0] - point(cord, "endpoint")[0];
        place(b, 300 + gap + off, 300);
        const auto r = run(b, boxsnap::moveFlags);
        if (std::fabs(off) <= 3) {
            EXPECT_NEAR(-off, r.dx1, 1e-9);
            ASSERT_TRUE(r.vertical.shown);
            EXPECT_DOUBLE_EQ(point(cord, "startpoint")[0] + 4, r.vertical.x1);
            EXPECT_GT(r.vertical.y2, r.vertical.y1);
        } else {
            EXPECT_EQ(0, r.dx1);
            EXPECT_FALSE(r.vertical.shown);
        }
    }
}

// Sizing the right edge of a box of three inlets whose middle inlet has such a cord: the
// width changes by twice the difference.
TEST_F(BoxSnap, RightEdgeOfThreeInletsFollowsTheMiddleCord)
{
    t_object *b = make_box(p, "pack 0 0 0", 300, 300);
    int32_t inlets = 0, outlets = 0;
    jpatcher_box_countlets(b, &inlets, &outlets);
    // Inlet 1 is the middle one for a count of three, and the factor of two below depends on that.
    ASSERT_EQ(3, inlets);
    t_object *cord = connect(a, 0, b, 1);
    ASSERT_NE(nullptr, cord);
    place(b, 300, 300);
    const double gap = point(cord, "startpoint")[0] - point(cord, "endpoint")[0];
    place(b, 300 + gap + 2, 300);  // the inlet end 2 units right of the outlet end
    const auto r = run(b, boxsnap::edgeFlags(3));
    ASSERT_NEAR(300 + gap + 2, rectOf(b)[0], 1e-9);
    EXPECT_NEAR(point(cord, "startpoint")[0] + 2, point(cord, "endpoint")[0], 1e-9);
    // The middle inlet sits halfway along the box and moves by half of a change in width: to bring
    // it back by 2, the width must lose 4. The left edge stays, since handle 3 moves the right
    // edge alone.
    EXPECT_NEAR(-4, r.dx2, 1e-9);
    EXPECT_EQ(0, r.dx1);
    EXPECT_EQ(0, r.dy1);
    EXPECT_EQ(0, r.dy2);
}

TEST(BoxSnapGrow, SizesFollowTheBoxRules)
{
    struct Case {
        const char *name;
        boxsnap::Grow rule;
        double dw, dh, w, h;
    };
    // The start is 40 by 20, a ratio of 2 to 1. In the "growy by height" row -10 halves the height
    // to 10 and the width follows to 20, so the smaller change of 2 across has no say.
    const Case cases[] = {
        {"nogrow", boxsnap::Grow::none, 10, 5, 40, 20},
        {"growboth", boxsnap::Grow::both, 10, 5, 50, 25},
        {"growy by width", boxsnap::Grow::aspect, 10, 5, 50, 25},
        {"growy by height", boxsnap::Grow::aspect, 2, -10, 20, 10},
        {"width only", boxsnap::Grow::width, 10, 5, 50, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because grow changes both in place.
        double w = 40, h = 20;
        boxsnap::grow(c.rule, c.dw, c.dh, w, h);
        EXPECT_DOUBLE_EQ(c.w, w);
        EXPECT_DOUBLE_EQ(c.h, h);
    }
}

TEST(LayoutReport, TextsByCountAndKind)
{
    // The name and the resulting position appear for a single box; with two the text keeps just
    // the differences.
    EXPECT_EQ("zptest a\nΔx: -3 Δy: 4, x: 10 y: 20", layoutreport::moveText(1, "zptest a", -3, 4, 10, 20));
    EXPECT_EQ("Δx: -3 Δy: 4", layoutreport::moveText(2, "zptest a", -3, 4, 10, 20));
    EXPECT_EQ("b\nΔw: 5 Δh: 6, w: 55 h: 26", layoutreport::sizeText(1, true, "b", 5, 6, 55, 26));
    // Without a change in height its difference drops out, but the resulting height is still
    // given.
    EXPECT_EQ("b\nΔw: 5, w: 55 h: 26", layoutreport::sizeText(1, false, "b", 5, 6, 55, 26));
    EXPECT_EQ("Δw: 5 Δh: 6", layoutreport::sizeText(3, true, "b", 5, 6, 55, 26));
    EXPECT_EQ("%n%s\nΔx: 1 Δy: 1, x: 1 y: 1", layoutreport::moveText(1, "%n%s", 1, 1, 1, 1))
        << "a description is never a format";
    // The first two flags choose the differences that appear, and the third leaves the height out
    // of the resulting size.
    EXPECT_EQ("Δw: 1 Δh: 2, w: 3 h: 4", layoutreport::windowText(true, true, false, 1, 2, 3, 4));
    EXPECT_EQ("Δw: 1, w: 3", layoutreport::windowText(true, false, true, 1, 2, 3, 4));
    EXPECT_EQ("Δw: 1, w: 3 h: 4", layoutreport::windowText(true, false, false, 1, 2, 3, 4));
    EXPECT_EQ("Δh: 2, w: 3 h: 4", layoutreport::windowText(false, true, false, 1, 2, 3, 4));
}

TEST(LayoutReport, WindowCornerAndBubbleArea)
{
    EXPECT_EQ(juce::Rectangle<double>(540, 380, 100, 100), layoutreport::windowCorner(640, 480));
    // The corner is 100 by 100 at the bottom right, cut to the window: a width of 60 gives x 0 and
    // width 60, while y is still 300 - 100.
    EXPECT_EQ(juce::Rectangle<double>(0, 200, 60, 100), layoutreport::windowCorner(60, 300));
    // The area between the two points grows by 10 on each side: 100 - 10 = 90 on the left and 150
    // + 10 = 160 on the right, hence the width of 70.
    EXPECT_EQ(juce::Rectangle<int>(90, 40, 70, 50),
              layoutreport::bubbleArea({100, 50}, {150, 80}));
}

}  // namespace boxsnap_test
}  // namespace
