// SPDX-License-Identifier: GPL-3.0-or-later
/* The arithmetic behind canvas mouse editing: proportional sizing by each handle, the autoscroll
   step, the snapping modes, grid rounding, the initial window's edges and the double-click
   box's text and flags. */
#include <gtest/gtest.h>

#include "ui/patcherview/canvas/canvas_mouse_rules.h"

namespace {
namespace canvas_mouse_rules_test {

using namespace canvas_mouse_rules;

// The larger demand of the two sides wins at a corner: handle 0 makes the rectangle 150 wide and
// 60 high, and 150 needs a height of 75, so top goes to -25. An edge handle spreads the other
// side's growth evenly: handle 1 makes the height 60, so the width of 120 puts 10 on each side.
// Handle 8 leaves the edges as they came in.
TEST(MouseRules, ProportionalSizingKeepsTheStartShapeForEachHandle)
{
    // Start rectangle (0, 0, 100, 50): width is twice the height.
    const juce::Rectangle<double> start(0, 0, 100, 50);
    struct Case {
        int handle;
        Edges in, want;
    };
    const Case cases[] = {
        {0, {-50, -10, 100, 50}, {-50, -25, 100, 50}},
        {1, {0, -10, 100, 50}, {-10, -10, 110, 50}},
        {2, {0, -30, 110, 50}, {0, -30, 160, 50}},
        {3, {0, 0, 120, 50}, {0, -5, 120, 55}},
        {4, {0, 0, 120, 80}, {0, 0, 160, 80}},
        {5, {0, 0, 100, 60}, {-10, 0, 110, 60}},
        {6, {-10, 0, 100, 70}, {-40, 0, 100, 70}},
        {7, {-20, 0, 100, 50}, {-20, -5, 100, 55}},
        {8, {-20, 3, 100, 50}, {-20, 3, 100, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handle);
        const Edges got = constrainProportions(c.handle, c.in, start);
        EXPECT_DOUBLE_EQ(c.want.left, got.left);
        EXPECT_DOUBLE_EQ(c.want.top, got.top);
        EXPECT_DOUBLE_EQ(c.want.right, got.right);
        EXPECT_DOUBLE_EQ(c.want.bottom, got.bottom);
    }
}

// Position 1400 in a view of 400 is 1000 too far: a fifth is 200, but a step to the right stops at
// 100, so 500 becomes 600. To the left there is no such cap, and 500 becomes 300. The result stays
// between 0 and content minus size, here 2000 - 400 = 1600, or at 0 when the content is smaller
// than the view.
TEST(MouseRules, AutoscrollStepsAFifthOfTheOvershootCappedTowardTheRight)
{
    struct Case {
        const char *name;
        int pos, size, current, content, want;
    };
    const Case cases[] = {
        {"1000 left", -1000, 400, 500, 2000, 300},
        {"1000 right", 1400, 400, 500, 2000, 600},
        {"20 right", 420, 400, 500, 2000, 504},
        {"inside", 200, 400, 500, 2000, 500},
        {"clamped at 0", -1000, 400, 100, 2000, 0},
        {"clamped at the content's end", 1400, 400, 1590, 2000, 1600},
        {"content smaller than the view", 1400, 400, 0, 300, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, autoscrollAxis(c.pos, c.size, c.current, c.content));
    }
    // The viewport is half open: x = 400 is already outside a width of 400, and y = 300 outside a
    // height of 300.
    EXPECT_TRUE(outsideViewport({0, 10}, 400, 300));
    EXPECT_TRUE(outsideViewport({400, 10}, 400, 300));
    EXPECT_TRUE(outsideViewport({10, 300}, 400, 300));
    EXPECT_FALSE(outsideViewport({10, 10}, 400, 300));
}

// With both attributes off the keys switch modes on: Alt the grid, Ctrl the objects. Once an
// attribute is on, Ctrl switches both modes off, even with Alt held, and Alt alone inverts each of
// them. Shift switches both off while one box is moved, and changes nothing while several are.
TEST(MouseRules, SnapModesFollowTheAttributesAndTheKeys)
{
    struct Case {
        const char *name;
        SnapKeys keys;
        SnapModes want;
    };
    // gridAttribute, objectAttribute, shift, ctrl, alt, movingOneBox
    const Case cases[] = {
        {"both off, no key", {false, false, false, false, false, false}, {false, false}},
        {"both off, Alt: grid", {false, false, false, false, true, false}, {true, false}},
        {"both off, Ctrl: objects", {false, false, false, true, false, false}, {false, true}},
        {"both off, Ctrl and Alt", {false, false, false, true, true, false}, {true, true}},
        {"both on, no key", {true, true, false, false, false, false}, {true, true}},
        {"both on, Ctrl: none", {true, true, false, true, false, false}, {false, false}},
        {"both on, Alt inverts", {true, true, false, false, true, false}, {false, false}},
        {"grid on, Alt inverts", {true, false, false, false, true, false}, {false, true}},
        {"objects on, Ctrl and Alt", {false, true, false, true, true, false}, {false, false}},
        {"Shift moving one box", {true, true, true, false, false, true}, {false, false}},
        {"Shift moving several", {true, true, true, false, false, false}, {true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SnapModes got = snapModes(c.keys);
        EXPECT_EQ(c.want.grid, got.grid);
        EXPECT_EQ(c.want.object, got.object);
    }
}

// 22 / 15 is 1.47 and rounds to one step, 15; 7.5 / 15 is exactly half and goes up to 15; -8
// becomes -15. The axes are independent, and a step of zero or less leaves its coordinate as it
// was.
TEST(MouseRules, GridRoundingTakesTheNearestStepHalfAwayFromZero)
{
    struct Case {
        double x, y, stepX, stepY, wantX, wantY;
    };
    const Case cases[] = {
        {22, 7, 15, 15, 15, 0},   {23, 8, 15, 15, 30, 15},   {-8, 7.5, 15, 15, -15, 15},
        {22, 7.3, 15, 0, 15, 7.3}, {22, 7.3, -1, 10, 22, 10}, {0, 0, 15, 15, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const auto got = snapToGrid({c.x, c.y}, c.stepX, c.stepY);
        EXPECT_DOUBLE_EQ(c.wantX, got.x);
        EXPECT_DOUBLE_EQ(c.wantY, got.y);
    }
}

// The tolerance of 2 runs across an edge, not along it: at (50, 42) the bottom edge is hit, but
// the right edge is not, because 42 lies below the height of 40. A width of 0 gives no right edge
// to hit, while a height of 0 puts no limit on y for the right edge.
TEST(MouseRules, TheInitialWindowEdgesAreHitWithinTwoUnits)
{
    struct Case {
        const char *name;
        double x, y, w, h;
        bool widthMay, heightMay, right, bottom;
    };
    const Case cases[] = {
        {"on the right edge", 50, 10, 50, 40, true, true, true, false},
        {"2 beyond it", 52, 10, 50, 40, true, true, true, false},
        {"3 beyond it", 53, 10, 50, 40, true, true, false, false},
        {"right edge below the rectangle", 50, 45, 50, 40, true, true, false, false},
        {"on the bottom edge", 10, 40, 50, 40, true, true, false, true},
        {"2 below the bottom right", 50, 42, 50, 40, true, true, false, true},
        {"the corner", 49, 39, 50, 40, true, true, true, true},
        {"width refused", 50, 10, 50, 40, false, true, false, false},
        {"height refused", 10, 40, 50, 40, true, false, false, false},
        {"no width", 0, 10, 0, 40, true, true, false, false},
        {"no height, any y", 50, 500, 50, 0, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = openRectEdges({c.x, c.y}, c.w, c.h, c.widthMay, c.heightMay);
        EXPECT_EQ(c.right, hit.right);
        EXPECT_EQ(c.bottom, hit.bottom);
    }
}

TEST(MouseRules, TheDoubleClickBoxTextAndFlags)
{
    // Coordinates are written with two decimals and rounded, so -3.126 reads -3.13 and 7 reads
    // 7.00.
    EXPECT_EQ(juce::String("@patching_position 22.50 7.00 @zolclass newobj @orderfront 1"),
              newObjectText({22.5, 7.0}));
    EXPECT_EQ(juce::String("@patching_position -3.13 0.00 @zolclass newobj @orderfront 1"),
              newObjectText({-3.126, 0.0}));
    struct Case {
        bool mechanics, presentation;
        long modifiers, want;
    };
    // The larger value needs mechanics on, presentation off and the lowest modifier bit set.
    // Modifiers 1 and 3 have that bit, 2 does not.
    const Case cases[] = {
        {true, false, 1, 3161}, {true, false, 3, 3161}, {true, false, 2, 2137},
        {true, true, 1, 2137},  {false, false, 1, 2137},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mechanics << c.presentation << c.modifiers);
        EXPECT_EQ(c.want, newObjectFlags(c.mechanics, c.presentation, c.modifiers));
    }
}

}  // namespace canvas_mouse_rules_test
}  // namespace
