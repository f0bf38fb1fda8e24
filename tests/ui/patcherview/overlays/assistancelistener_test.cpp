// SPDX-License-Identifier: GPL-3.0-or-later
#include "hoverfeedback_fixture.h"

#include "support/held_theme_colour.h"

#include <algorithm>
#include <cmath>

using namespace hover_fixture;

namespace {

// Drives the hover assistance of the patcher view over the lets of boxes a and b and reads back
// the bubble, the clue window and the listener's timer. A test enters a let with overLet, which
// starts the timer; fire() then calls the timer callback by hand and returns the bubble, or null
// if the hover no longer calls for one. overBody or leave ends the hover and dismisses the bubble.
// The clock, theme colours, held keys and clue window are state shared between the cases of a
// loop, so the loops undo a hover or cord drag before the next case starts.
class Assistance : public HoverTest {
protected:
    // The bubble after the delay has run out.
    AssistanceBubble *fire()
    {
        // Calling the callback directly saves the wait and makes the tick happen at a known point.
        // The returned pointer is good while the hover lasts: getAssistance() is null once the
        // pointer has left the let.
        assistance->timerCallback();
        AssistanceComponent *shown = assistance->getAssistance();
        return shown ? shown->getBubble() : nullptr;
    }
    // Only the listeners are told that a cord has begun; the canvas is not asked to make one. A
    // test that needs a real cord calls beginCord instead.
    void begin() { canvas->callListeners([this](PatcherComponentListener &l) { l.cordDrawingBegun(canvas.get()); }); }
    void finish() { canvas->callListeners([this](PatcherComponentListener &l) { l.cordDrawingFinished(canvas.get()); }); }
};

TEST_F(Assistance, TheDelayIsShortOnlyWhenSlidingOverOneBoxWithinItsWindow)
{
    // gap is the time between entering the first let and the second. The windows exclude their
    // end: after 999 ms on an outlet the delay is 200, after exactly 1000 ms it is 750, and for
    // inlets the same step lies at 2000 ms.
    struct Case {
        const char *name;
        bool outlet;
        bool otherBox;
        juce::uint32 gap;
        int delay;
    } cases[] = {{"outlet, same box, 999 ms", true, false, 999, 200},
                 {"outlet, same box, 1000 ms", true, false, 1000, 750},
                 {"outlet, other box, 10 ms", true, true, 10, 750},
                 {"inlet, same box, 1999 ms", false, false, 1999, 200},
                 {"inlet, same box, 2000 ms", false, false, 2000, 750},
                 {"inlet, other box, 10 ms", false, true, 10, 750}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        overBody(a);
        // 5000 ms is longer than both windows, so the previous case's hover cannot shorten the
        // delay of this case's first let.
        msNow() += 5000;
        overLet(a, 0, k.outlet);
        EXPECT_EQ(750, assistance->getTimerInterval()) << "the first let waits long";
        msNow() += k.gap;
        // The second let has index 1 where the first had 0, so the hover changes even on the same
        // box. The digit in the expected bubble text shows that the bubble belongs to this second
        // let.
        overLet(k.otherBox ? b : a, 1, k.outlet);
        EXPECT_TRUE(assistance->isTimerRunning());
        EXPECT_EQ(k.delay, assistance->getTimerInterval());
        AssistanceBubble *bubble = fire();
        ASSERT_NE(nullptr, bubble);
        EXPECT_EQ(std::string(k.outlet ? "zpassist: out 1" : "zpassist: in 1"), bubble->getText().toStdString());
        EXPECT_FALSE(assistance->isTimerRunning()) << "the timer fires once";
        overBody(a);
    }
}

TEST_F(Assistance, CtrlShowsNeitherHintNorBubble)
{
    HeldKeys held(ctrl);
    for (bool outlet : {true, false}) {
        // A known text goes in first, so that finding it afterwards proves the hover wrote
        // nothing. An empty window could not tell untouched from cleared.
        jclue_settext(0, "before", "before");
        overLet(a, 1, outlet);
        EXPECT_FALSE(assistance->isTimerRunning());
        EXPECT_EQ("before", text(jclue_headline()));
        EXPECT_EQ(nullptr, assistance->getAssistance());
        overBody(a);
    }
}

TEST_F(Assistance, LeavingTheLetBeforeTheDelayShowsNoBubble)
{
    for (bool outOfTheBox : {false, true}) {
        SCOPED_TRACE(outOfTheBox ? "out of the box" : "onto the body");
        overLet(a, 0, true);
        ASSERT_TRUE(assistance->isTimerRunning());
        if (outOfTheBox)
            leave(a);
        else
            overBody(a);
        // The callback runs here whether or not the timer has been stopped, which covers a tick
        // that comes after the pointer has gone.
        EXPECT_EQ(nullptr, fire()) << "the hover is checked again when the timer fires";
    }
}

TEST_F(Assistance, HintsFollowTheCordBeingDrawnAndTheButtons)
{
    struct Case {
        bool outlet;
        int state;  // 0 no cord, 1 cord with a button held, 2 cord without
        const char *hint;
    } cases[] = {
        {true, 0, "Click and drag to connect from the outlet"},
        {true, 1, "Release mouse button to connect to highlighted outlet"},
        {true, 2, "Click and drag to connect to highlighted outlet"},
        {false, 0, "Drag to connect from this inlet"},
        {false, 1, "Release mouse button to connect to highlighted inlet"},
        {false, 2, "Click to connect to highlighted inlet"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.hint);
        // The cord has to be announced before the let is entered, because the hint is read
        // straight after the hover with no timer tick in between.
        if (k.state) begin();
        {
            // The button counts as held just while the let is entered. The inner block ends before
            // the checks and before overBody, so those run without it.
            HeldKeys held(k.state == 1 ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                       : none);
            overLet(b, 0, k.outlet);
        }
        EXPECT_EQ(k.state != 0, assistance->isCordDragging());
        EXPECT_EQ("connect", text(jclue_headline()));
        EXPECT_EQ(k.hint, text(jclue_text()));
        overBody(b);
        if (k.state) finish();
        EXPECT_FALSE(assistance->isCordDragging());
    }
}

// The accents and the activity's dark colour are theme colours: each set in the table is what
// the next bubble paints with, the accents still at their own alpha.
TEST_F(Assistance, TheBubblesAccentsAndActivityColourFollowTheTheme)
{
    // The opaque green 0xFF00C000 comes back as 0x4C00C000 in the accent, since the bubble keeps
    // its own alpha of 0x4C. The activity colour keeps the alpha it was given. Inlet 1 is the let
    // that uses the cold accent.
    struct Case {
        const char *colour;
        int n;
        bool outlet;
        juce::uint32 accent, activityDark;
    } cases[] = {{"assistance_accent", 0, true, 0x4C00C000u, 0xFF282828u},
                 {"assistance_accent_cold", 1, false, 0x4C00C000u, 0xFF282828u},
                 {"assistance_activity_dark", 0, true, 0x4CFF0000u, 0xFF00C000u}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.colour);
        // The holder lives for one case. The third row expects the red accent again, so the green
        // set by the first row must be gone by then.
        HeldThemeColour held(k.colour);
        held.set(juce::Colour(0xFF00C000u));
        overLet(a, k.n, k.outlet);
        AssistanceBubble *bubble = fire();
        ASSERT_NE(nullptr, bubble);
        EXPECT_EQ(k.accent, bubble->targetCircleColour.getARGB());
        EXPECT_EQ(k.activityDark, bubble->look.activityDark.getARGB());
        overBody(a);
    }
}

TEST_F(Assistance, TheBubblePointsAtTheLetInItsColours)
{
    defineColour("assistance_background", juce::Colour(0xff4080c0));
    // With a zoom other than 1, a bubble point worked out without the zoom would miss the expected
    // screen point.
    ASSERT_TRUE(canvas->setZoom(2.0));
    struct Case {
        int n;
        bool outlet;
        const char *text;
        juce::uint32 accent;
    } cases[] = {{0, true, "out 0", 0x4CFF0000u},
                 {1, true, "out 1", 0x4CFF0000u},
                 {0, false, "in 0", 0x4CFF0000u},
                 {1, false, "in 1", 0x4C0000FFu}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        overLet(a, k.n, k.outlet);
        AssistanceBubble *bubble = fire();
        ASSERT_NE(nullptr, bubble);
        // In the canvas's window, over what is there, not a window of its own.
        EXPECT_EQ(canvas->getTopLevelComponent(), bubble->getParentComponent());
        EXPECT_TRUE(bubble->isVisible());
        EXPECT_EQ(std::string("zpassist: ") + k.text, bubble->getText().toStdString());
        const juce::Point<double> centre = let(a, k.n, k.outlet);
        EXPECT_EQ(canvas->canvasToScreenPoint(centre.x, centre.y), bubble->getPoint());
        EXPECT_EQ(k.accent, bubble->targetCircleColour.getARGB());
        EXPECT_FLOAT_EQ(6.0f, bubble->targetCircleRadius);
        EXPECT_EQ(k.outlet, bubble->look.outletMarker);
        EXPECT_FALSE(bubble->hasArrow);
        EXPECT_FLOAT_EQ(4.0f, bubble->cornerSize);
        EXPECT_EQ(0xff4080c0u, bubble->topColour.getARGB());
        // The outline is the background darkened to about 0.87 of its value per channel: 64
        // becomes 55, 128 becomes 111 and 192 becomes 166.
        EXPECT_EQ(juce::Colour::fromRGB(0x37, 0x6f, 0xa6), bubble->outlineColour);
        EXPECT_EQ(0xFF282828u, bubble->look.activityDark.getARGB());
        EXPECT_EQ(1, bubble->fadeRestartCount());
        EXPECT_EQ(0, bubble->fadeInTime);
        EXPECT_EQ(0, bubble->fadeOutTime);
        // The marker sits on the let: the bubble's own pixels there are the accent colour.
        const juce::Point<int> marker = bubble->getLocalPoint(nullptr, bubble->getPoint());
        juce::Image shot = bubble->createComponentSnapshot(bubble->getLocalBounds());
        EXPECT_GT(pixel(shot, marker.x, marker.y).getAlpha(), 0);
        // Where the bubble draws nothing, between its marker and its body, the window shows
        // what lies beneath it.
        juce::Component *top = canvas->getTopLevelComponent();
        // The two window pictures differ only in whether the bubble is visible, so a differing
        // pixel is the bubble's doing. It is made visible again before the test goes on to its
        // dismissal.
        const juce::Image with = top->createComponentSnapshot(top->getLocalBounds());
        bubble->setVisible(false);
        const juce::Image without = top->createComponentSnapshot(top->getLocalBounds());
        bubble->setVisible(true);
        int clear = 0, changed = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x) {
                // Pixels the bubble does paint are skipped, as the window may rightly differ
                // there.
                if (pixel(shot, x, y).getAlpha() != 0) continue;
                ++clear;
                const juce::Point<int> at = top->getLocalPoint(bubble, juce::Point<int>(x, y));
                if (with.getPixelAt(at.x, at.y) != without.getPixelAt(at.x, at.y)) ++changed;
            }
        // Without this check a bubble with no transparent pixel would pass the next one with
        // nothing compared.
        EXPECT_GT(clear, 0);
        EXPECT_EQ(0, changed);
        overBody(a);
        EXPECT_EQ(nullptr, assistance->getAssistance()) << "leaving the let dismisses it";
    }
}

TEST_F(Assistance, AMissingThemeColourCountsAsTransparent)
{
    double probe[4];
    ASSERT_NE(ZOL_ERR_NONE, jcolor_getcolor(gensym("assistance_text"), probe, nullptr))
        << "this test needs a theme without the colour";
    overLet(a, 0, true);
    AssistanceBubble *bubble = fire();
    ASSERT_NE(nullptr, bubble);
    // Zero means alpha 0 as well as no red, green or blue, so the text is fully transparent rather
    // than black.
    EXPECT_EQ(0u, bubble->textColour.getARGB());
}

TEST_F(Assistance, NoBubbleInPresentation)
{
    // The let is entered before the mode changes, so it is the check made at the tick that has to
    // hold the bubble back.
    overLet(a, 0, true);
    view->presentation = 1;
    canvas->refreshMode();
    EXPECT_EQ(nullptr, fire());
    EXPECT_EQ(nullptr, assistance->getAssistance());
    view->presentation = 0;
    canvas->refreshMode();
}

TEST_F(Assistance, WithBubblesOffTheTextGoesToTheClueWindow)
{
    // With the preference off a bubble object is still made and still has a point, but it stays
    // unpainted and its text is put in the clue window under the box's class name.
    preferences_setchar("assistance", 0);
    overLet(a, 1, false);
    AssistanceBubble *bubble = fire();
    ASSERT_NE(nullptr, bubble);
    EXPECT_FALSE(bubble->painted);
    EXPECT_EQ(text(object_classname(a)->s_name), text(jclue_headline()));
    EXPECT_EQ("zpassist: in 1", text(jclue_text()));
    juce::Image shot = bubble->createComponentSnapshot(bubble->getLocalBounds());
    const juce::Point<int> marker = bubble->getLocalPoint(nullptr, bubble->getPoint());
    EXPECT_EQ(0, pixel(shot, marker.x, marker.y).getAlpha()) << "the bubble draws nothing";
    overBody(a);
    EXPECT_EQ("", text(jclue_text()));
}

TEST_F(Assistance, ACordDragStartingOrEndingDismissesTheBubble)
{
    for (bool starting : {true, false}) {
        // For the ending case the cord must be under way before the hover, so that its finish is
        // the one event between the bubble appearing and going.
        if (!starting) begin();
        overLet(a, 0, true);
        ASSERT_NE(nullptr, fire());
        if (starting)
            begin();
        else
            finish();
        EXPECT_EQ(nullptr, assistance->getAssistance());
        // Closes the drag this case opened, so the next case starts without one.
        if (starting) finish();
        overBody(a);
    }
}

TEST_F(Assistance, TheSideKeepsClearOfTheFirstCordBeingDrawn)
{
    t_object *left = assistBox(10, 150);
    t_object *right = assistBox(300, 150);
    EXPECT_EQ(0, AssistanceComponent::sidePreference(canvas.get(), comp(right))) << "no cord";
    const juce::Point<double> from = let(a, 0, true);
    placeMouse(from.x, from.y + 60);
    press(from.x, from.y);
    canvas->beginCord(a, 0, true);
    canvas->updateDragCords(host(from.x, from.y + 60));
    ASSERT_FALSE(canvas->getDragCords().empty());
    // allpoints lists x and y in turn, so four numbers are the two ends of a cord.
    const std::vector<double> points = doubles(canvas->getDragCords().front().cord, "allpoints");
    ASSERT_GE(points.size(), 4u);
    // The cord's drawn extent: its bounds.
    double bounds[4] = {};
    object_method(canvas->getDragCords().front().cord, gensym("getbounds"), bounds);
    // bounds holds x, y, width and height, so the right edge is the left edge plus the third
    // number.
    const double cordLeft = bounds[0], cordRight = bounds[0] + bounds[2];
    // A box just right of the cord, close enough that the cord does not start far left of it.
    t_object *near = assistBox(std::floor(cordRight) + 1, 150);
    // The box's left edge less 20 is the limit for "far left". A wider cord would start beyond it
    // and turn the third case into the first.
    ASSERT_GE(cordLeft, rectOf(near)[0] - 20) << "the cord is too wide for this case";
    struct Case {
        const char *name;
        t_object *box;
        int side;
    } cases[] = {{"cord starts far left of the box", right, 1},
                 {"cord ends right of the box", left, -1},
                 {"cord starts within 20 units, ends left of the box", near, 0}};
    // One cord serves the three boxes and just their place relative to it changes. The 0 of the
    // last case is also the answer given when there is no cord.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.side, AssistanceComponent::sidePreference(canvas.get(), comp(k.box)));
    }
}

}  // namespace
