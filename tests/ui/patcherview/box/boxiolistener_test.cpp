// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/patcherview/overlays/hoverfeedback_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "patcher/boxes/jbox_letqueries.h"

using namespace hover_fixture;

namespace {

// Runs the mouse over the lets and bodies of real boxes and checks three results: the highlighted
// let or hovered box the component reports, the pixels it draws, and the hint texts that come and
// go with the hover. The fixture moves the mouse, and the helpers here turn a let's rectangle into
// two sample pixels and compare them with a snapshot. The last two tests leave the mouse out and
// call the assist text query directly, with valid boxes, a patcher and null.
class BoxMarks : public HoverTest {
protected:
    void SetUp() override
    {
        HoverTest::SetUp();
        // The first colour of each let is black and the second is distinct, so a ring drawn in the
        // wrong one of the two, or in another let's colour, fails the pixel check.
        defineColour("patcher_outlet", juce::Colours::black, &outletColour);
        defineColour("patcher_hot_inlet", juce::Colours::black, &hotColour);
        defineColour("patcher_cool_inlet", juce::Colours::black, &coolColour);
        defineColour("toolbar_background_active", dotColour);
    }
    // A pixel of the inner dot of a let's enlarged circle and one of its ring, in the box's
    // pixels, on the side of the circle that lies over the box.
    std::pair<juce::Point<int>, juce::Point<int>> circle(t_object *box, int n, bool outlet)
    {
        double r[4] = {};
        EXPECT_EQ(ZOL_ERR_NONE, jbox_letrect(box, n, outlet, r));
        // The circle's centre is taken from the let's top left corner. An outlet with its top at
        // 16 has cy 20, so the dot is sampled at row ceil(16.5) = 17 and the ring at floor(14.5) =
        // 14. An inlet with its top at 0 has cy 4, so the rows are 4 and floor(7.5) = 7. The
        // margin is added to each, because snapshots start at the component's corner and not at
        // the box's.
        const double cx = r[0] + 3.5, cy = r[1] + 4;
        const int m = comp(box)->marginPixels();  // the box's corner in the component
        const int x = int(std::floor(cx)) + m;
        if (outlet)
            return {{x, int(std::ceil(cy - 3.5)) + m}, {x, int(std::floor(cy - 5.5)) + m}};
        return {{x, int(std::floor(cy)) + m}, {x, int(std::floor(cy + 3.5)) + m}};
    }
    // Equal but for the smoothing of the circle's edge.
    static bool near(juce::Colour want, juce::Colour got)
    {
        // Each channel may differ by up to 12 of 255, which still keeps the test colours apart,
        // since they differ by far more in at least one channel.
        auto close = [](int x, int y) { return std::abs(x - y) <= 12; };
        return close(want.getRed(), got.getRed()) && close(want.getGreen(), got.getGreen()) &&
               close(want.getBlue(), got.getBlue()) && close(want.getAlpha(), got.getAlpha());
    }
    juce::Image snapshot(t_object *box)
    {
        BoxComponent *c = comp(box);
        return c->createComponentSnapshot(c->getLocalBounds());
    }
    const juce::Colour outletColour{0xff00c000}, hotColour{0xffc00000}, coolColour{0xff0000c0};
    const juce::Colour dotColour{0xffffff00};
};

TEST_F(BoxMarks, EnteringALetMarksItAndDrawsItEnlargedLeavingClearsIt)
{
    struct Case {
        int n;
        bool outlet;
        juce::Colour ring;
    } cases[] = {{0, true, outletColour}, {1, true, outletColour},
                 {0, false, hotColour},   {1, false, coolColour}};  // "inletinfo": 1 is cold
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.outlet ? "outlet " : "inlet ") + std::to_string(k.n));
        overLet(a, k.n, k.outlet);
        ASSERT_EQ(k.outlet ? PatcherComponent::hoverOutlet : PatcherComponent::hoverInlet,
                  canvas->getHoverKind());
        EXPECT_EQ(k.n, comp(a)->getHighlightedLet(k.outlet));
        // An inlet and an outlet can share an index, so the other side must still report -1, its
        // value for no highlight.
        EXPECT_EQ(-1, comp(a)->getHighlightedLet(!k.outlet));
        const auto [middle, ring] = circle(a, k.n, k.outlet);
        juce::Image shot = snapshot(a);
        EXPECT_TRUE(near(dotColour, pixel(shot, middle.x, middle.y))) << "the inner dot";
        EXPECT_TRUE(near(k.ring, pixel(shot, ring.x, ring.y))) << "the ring in the let's second colour";
        overBody(a);
        EXPECT_EQ(-1, comp(a)->getHighlightedLet(k.outlet));
        shot = snapshot(a);
        EXPECT_FALSE(near(k.ring, pixel(shot, ring.x, ring.y))) << "not enlarged once left";
    }
}

// Locking draws no lets: a let under the mouse is left, its enlarged circle goes and its
// bubble with it.
TEST_F(BoxMarks, LockingLeavesTheLetUnderTheMouse)
{
    for (bool outlet : {false, true}) {
        SCOPED_TRACE(outlet ? "outlet" : "inlet");
        // The previous pass ended locked, so each pass unlocks first. The field is written
        // directly, and the two calls after it bring the canvas in line with it.
        view->locked = 0;
        canvas->refreshMode();
        canvas->applyViewMode(false);
        overLet(a, 0, outlet);
        ASSERT_EQ(0, comp(a)->getHighlightedLet(outlet));
        // The ring's place is worked out while the let is still shown, then sampled again once the
        // view is locked.
        const auto ring = circle(a, 0, outlet).second;
        view->locked = 1;
        canvas->refreshMode();
        canvas->applyViewMode(false);
        EXPECT_EQ(PatcherComponent::hoverNone, canvas->getHoverKind());
        EXPECT_EQ(-1, comp(a)->getHighlightedLet(outlet));
        EXPECT_EQ(nullptr, assistance->getAssistance());
        const juce::Image shot = snapshot(a);
        EXPECT_FALSE(near(outlet ? outletColour : hotColour, pixel(shot, ring.x, ring.y)));
    }
}

// The body of a box reports a box hover only where the box takes clicks for its object: in a
// view that locks unselected boxes.
TEST_F(BoxMarks, EnteringABoxMarksItHoveredUntilItIsLeft)
{
    view->autolockunselected = 1;
    overBody(a);
    ASSERT_EQ(PatcherComponent::hoverBox, canvas->getHoverKind());
    EXPECT_TRUE(comp(a)->isHovered());
    EXPECT_EQ(comp(a), marks->hoveredBox());
    leave(a);
    EXPECT_FALSE(comp(a)->isHovered());
    EXPECT_EQ(nullptr, marks->hoveredBox());
    // Sliding from one box to the next moves the mark.
    overBody(a);
    // There is no leave(a) between the two moves, so entering b has to be enough to clear a.
    overBody(b);
    EXPECT_FALSE(comp(a)->isHovered());
    EXPECT_TRUE(comp(b)->isHovered());
}

TEST_F(BoxMarks, WithCtrlHeldNothingIsMarkedButLeavingStillClears)
{
    view->autolockunselected = 1;
    overLet(a, 0, true);
    overBody(b);
    ASSERT_TRUE(comp(b)->isHovered());
    {
        // The keys count as held until this block ends. Box b was marked before it, which lets the
        // block check both halves: moving off b clears its mark, and entering anything sets none.
        HeldKeys held(ctrl);
        overLet(a, 1, true);
        EXPECT_EQ(-1, comp(a)->getHighlightedLet(true));
        EXPECT_FALSE(comp(b)->isHovered()) << "leaving the box cleared it under Ctrl";
        overLet(a, 0, false);
        EXPECT_EQ(-1, comp(a)->getHighlightedLet(false));
        overBody(b);
        EXPECT_FALSE(comp(b)->isHovered());
    }
    // The inlet last entered under Ctrl is sampled at its dot, to show that the drawing agrees
    // with the -1 reported above.
    const auto [middle, ring] = circle(a, 0, false);
    juce::Image shot = snapshot(a);
    EXPECT_FALSE(near(dotColour, pixel(shot, middle.x, middle.y))) << "no enlarged inlet";
}

TEST_F(BoxMarks, LeavingALetClearsTheClueWindowsHint)
{
    for (bool outlet : {true, false}) {
        overLet(a, 0, outlet);
        EXPECT_EQ("connect", text(jclue_headline()));
        overBody(a);
        EXPECT_EQ("", text(jclue_text()));
        EXPECT_EQ("", text(jclue_headline()));
    }
}

TEST_F(BoxMarks, AssistTextComesFromTheHeldObjectOnly)
{
    // The buffer starts with text in it, so an empty result proves that the call wrote it and did
    // not just leave it alone.
    char text[ZOL_ASSIST_SIZE] = "stale";
    char cold = 0;
    t_object *object = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, jbox_get_assist_text(a, ZOL_ASSIST_INLET, 1, text, &cold, &object));
    EXPECT_STREQ("in 1", text);
    EXPECT_EQ(1, cold);
    EXPECT_EQ(jbox_get_object(a), object);
    // An object without "assist" or "inletinfo": no text, every inlet but the first cold.
    t_object *plain = patcher_fixture::make_box(p, "zptest", 300, 40);
    // The loop covers both answers of the default rule: inlet 0 gives cold 0 and inlet 1 gives
    // cold 1. It also passes null for the object, which the call accepts as not wanted.
    for (int n : {0, 1}) {
        std::snprintf(text, sizeof text, "stale");
        EXPECT_EQ(ZOL_ERR_NONE, jbox_get_assist_text(plain, ZOL_ASSIST_INLET, n, text, &cold, nullptr));
        EXPECT_STREQ("", text);
        EXPECT_EQ(n == 1, cold != 0);
    }
    std::snprintf(text, sizeof text, "stale");
    // Here object still holds the pointer from the first call, so finding null afterwards shows
    // that a failing call resets its outputs too.
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_get_assist_text(p, ZOL_ASSIST_OUTLET, 0, text, &cold, &object))
        << "a patcher is no box";
    EXPECT_STREQ("", text);
    EXPECT_EQ(nullptr, object);
}

TEST(AssistText, ABoxWithoutAnObjectOrANonBoxGivesNone)
{
    char text[ZOL_ASSIST_SIZE] = "stale";
    char cold = 1;
    // Any non-null address will do here. It is compared and not followed, and it makes the reset
    // to null visible, as the 1 in cold does for the reset to 0.
    t_object *object = reinterpret_cast<t_object *>(&cold);
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_get_assist_text(nullptr, ZOL_ASSIST_INLET, 0, text, &cold,
                                                    &object));
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, cold);
    EXPECT_EQ(nullptr, object);
}

}  // namespace
