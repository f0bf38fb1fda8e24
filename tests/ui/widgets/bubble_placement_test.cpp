// SPDX-License-Identifier: GPL-3.0-or-later
/* Where bubbles go and when they show: the side showForRect and showAt choose from the room
   the parent (or the display) leaves, the 250-pixel line of a message, the fade in, a target
   followed, covered or let go of, and another application in front; the painting of the
   gradient, the outline, the text and the dot at their places; the machine's answers behind
   the desktop and input interfaces; and the boxy button's font. Fakes stand in for the clock
   and the desktop. With ZOL_BUBBLE_PLACEMENT_SCREENSHOT_FILE set a picture of a message
   bubble is written there. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/colors/themecolour.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "ui/widgets/BoxyTextButton.h"
#include "ui/widgets/MyBubbleComponent.h"
#include "ui/widgets/MyBubbleMessageComponent.h"
#include "ui/widgets/desktop_query.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"

namespace {
namespace bubble_placement_test {

using Rect = juce::Rectangle<int>;

// A bubble whose content has a fixed size.
class SizedBubble : public MyBubbleComponent {
public:
    // The size handed in is the content alone. The bubble adds its own margins, so 40 x 14 gives a
    // body of 56 x 30: 8 more on each side.
    SizedBubble(int w, int h) : w(w), h(h) {}
    void getContentSize(int &width, int &height) const override
    {
        width = w;
        height = h;
    }
    int w, h;
};

class Ground : public juce::Component {
public:
    explicit Ground(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics &g) override { g.fillAll(colour); }
    juce::Colour colour;
};

// Time stands still here until a test moves now, so fades and dismiss times can be checked to
// exact values however slowly the message loop runs.
class FakeClock : public InputState {
public:
    uint32_t milliseconds() const override { return now; }
    juce::ModifierKeys modifiers() const override { return mods; }
    uint32_t now = 5000;
    juce::ModifierKeys mods;
};

// Answers only the two questions overridden here; anything else asked of the interface still gets
// the base class's answer.
class FakeDesktop : public DesktopQuery {
public:
    bool anotherApplicationInFront() const override { return otherInFront; }
    juce::Component *windowAt(juce::Point<int> p) const override
    {
        // The first matching area wins, so an entry pushed earlier lies in front of later ones. A
        // point in none of them falls through to everywhere, which is null until a test sets it.
        for (const auto &[area, window] : covers)
            if (area.contains(p)) return window;
        return everywhere;
    }
    bool otherInFront = false;
    juce::Component *everywhere = nullptr;
    std::vector<std::pair<Rect, juce::Component *>> covers;
};

// Each test starts with the clock at 5000 and the fake input already in force.
class BubblePlacement : public testing::Test {
protected:
    // Declared first so that it is built before and destroyed after everything else in the
    // fixture; JUCE components and timers need it alive.
    juce::ScopedJuceInitialiser_GUI toolkit;
    FakeClock clock;
    // Must stay below clock: it refers to that object, and members go in reverse order, so the
    // override ends before the clock it points to is destroyed.
    InputState::Use useClock{clock};
};

// The body in the parent's coordinates.
Rect body_of(const MyBubbleComponent &b)
{
    // contentBounds is relative to the bubble, so its position has to be added back. For a bubble
    // without a parent the result is in screen coordinates. Meaningful only once the bubble has
    // been laid out.
    return b.contentBounds + b.getPosition();
}

// The room on a side is the distance from the target to that edge of the parent. The body is
// centred along the chosen side and, with the extra height counted in, ends 16 pixels from the
// target.
TEST_F(BubblePlacement, ShowForRectTakesTheSideWithTheMostRoom)
{
    Ground parent(juce::Colours::black);
    parent.setBounds(0, 0, 800, 600);
    // Content 40 x 14: body 56 x 30 with the margins, 10 more below for the extra height.
    struct Case {
        const char *name;
        Rect target;
        Rect body;
    };
    // First case: 100 pixels are free on every side and below wins the tie. The body's x is 400 -
    // 28 = 372 and its y is 500 + 16 = 516. For the case above, 444 + 30 + 10 = 484, again 16
    // short of the target's top at 500.
    const Case cases[] = {
        {"equal room all round: below", {100, 100, 600, 400}, {372, 516, 56, 30}},
        {"most room on the left", {700, 280, 40, 40}, {628, 280, 56, 30}},
        {"left equal to right: right", {380, 100, 40, 400}, {436, 280, 56, 30}},
        {"most room on the right", {20, 280, 40, 40}, {76, 280, 56, 30}},
        {"more room above than below", {380, 500, 40, 40}, {372, 444, 56, 30}},
        {"more room below than above", {380, 60, 400, 40}, {552, 116, 56, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SizedBubble b(40, 14);
        b.extraHeight = 10;
        b.setArrow(true);
        // Added without being made visible, so the later check that placing leaves the bubble
        // hidden means something.
        parent.addChildComponent(b);
        b.showForRect(c.target);
        EXPECT_EQ(c.body, body_of(b));
        EXPECT_EQ(c.target, b.getTarget());
        EXPECT_FALSE(b.isVisible()) << "placing does not show";
        parent.removeChildComponent(&b);
    }
}

// Sideways the body keeps 15 pixels from the point; up and down it keeps 8 from the target's edge.
// For the point (400, 300) and the target 290..310, x is 400 + 15 = 415 and y is 310 + 8 = 318, or
// 290 - 8 - 30 = 252 when it goes above.
TEST_F(BubblePlacement, ShowAtFollowsPlacementAndTheRoom)
{
    struct Case {
        const char *name;
        int parentHeight;
        int placement;
        bool aboveBelow;
        juce::Point<int> p;
        Rect target;
        Rect body;
    };
    // Body 56 x 30 for content 40 x 14.
    const Case cases[] = {
        {"right of the point and below", 600, 0, false, {400, 300}, {380, 290, 40, 20}, {415, 318, 56, 30}},
        {"left by choice without room", 600, -1, false, {5, 300}, {0, 290, 10, 20}, {-66, 318, 56, 30}},
        {"right asked but no room: left", 600, 1, false, {780, 300}, {770, 290, 20, 20}, {709, 318, 56, 30}},
        {"left of the centre with room: left", 600, 0, false, {390, 300}, {380, 290, 40, 20}, {319, 318, 56, 30}},
        {"upper half with room above: above", 600, 0, false, {400, 292}, {380, 290, 40, 20}, {415, 252, 56, 30}},
        {"no room below: above", 320, 0, false, {400, 300}, {380, 290, 40, 20}, {415, 252, 56, 30}},
        {"at the top, room below: below", 600, 0, true, {125, 20}, {100, 0, 50, 20}, {97, 28, 56, 30}},
        {"at the top, no room below: above", 40, 0, true, {125, 20}, {100, 0, 50, 20}, {97, -38, 56, 30}},
    };
    // Some rows pin down that a side is kept even when it runs out of the parent. Left by choice
    // ends at 5 - 15 = -10 and so starts at -66. In the parent 40 high, below would reach 28 + 30
    // = 58, so the body goes above, to -38. Right, by contrast, gives way to left: 780 + 15 + 56 =
    // 851 is past 800.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ground parent(juce::Colours::black);
        parent.setBounds(0, 0, 800, c.parentHeight);
        SizedBubble b(40, 14);
        b.setArrow(true);
        b.setPlacement(c.placement);
        b.aboveBelow = c.aboveBelow;
        parent.addChildComponent(b);
        b.showAt(c.p, c.target);
        EXPECT_EQ(c.body, body_of(b));
        parent.removeChildComponent(&b);
    }
}

TEST_F(BubblePlacement, OnTheDesktopTheDisplaysUserAreaGivesTheRoom)
{
    const juce::Displays::Display *display =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(nullptr, display);
    const Rect area = display->userArea;
    // This bubble never gets a parent, so the display's user area takes the parent's place when
    // room is measured.
    SizedBubble b(40, 14);
    EXPECT_EQ(area, b.displayAreaFor(area.getCentre()));
    // Far off every display: the nearest one.
    EXPECT_EQ(area, b.displayAreaFor(area.getBottomRight() + juce::Point<int>(5000, 5000)));
    // A target in the display's bottom-right corner: the body goes left of it.
    const Rect target(area.getRight() - 20, area.getBottom() - 300, 20, 40);
    b.showForRect(target);
    // A body placed above or below would be centred on the target and reach past its left edge, so
    // this holds only for the left side. On a 1920 x 1080 area the room is 1900 to the left
    // against 780 above.
    EXPECT_LT(b.getBounds().getRight(), target.getX());
}

TEST_F(BubblePlacement, MinimumWidthAndCompactMargins)
{
    SizedBubble b(40, 14);
    Ground parent(juce::Colours::black);
    parent.setBounds(0, 0, 800, 600);
    parent.addChildComponent(b);
    // The minimum applies to the whole body, margins included: 56 grows to 100, centred on 400 it
    // starts at 350, and the height stays 30.
    b.setMinimumWidth(100);
    b.showForRect({100, 100, 600, 400});
    EXPECT_EQ(Rect(350, 516, 100, 30), body_of(b));
    // The minimum has to be lifted first, or it would hide the narrower compact width. Compact
    // margins add 7 in each direction instead of 16, which makes 40 x 14 into 47 x 21.
    b.setMinimumWidth(0);
    b.setCompactMargins();
    b.showForRect({100, 100, 600, 400});
    EXPECT_EQ(Rect(377, 516, 47, 21), body_of(b));
    parent.removeChildComponent(&b);
}

// The font height that brings a text's width, rounded up, to exactly want pixels.
float height_for_width(juce::Font font, const juce::String &text, int want)
{
    // Bisection: high always stands for a height whose width reaches want, low for one that falls
    // short. This assumes that the text at height 60 is at least want wide; if it is not, 60 comes
    // back unchanged. The font is a by-value copy, so the caller's keeps its height.
    float low = 1.0f, high = 60.0f;
    for (int i = 0; i < 60; ++i) {
        const float mid = (low + high) / 2.0f;
        font.setHeight(mid);
        const int w = int(std::ceil(font.getStringWidthFloat(text)));
        if (w < want) low = mid;
        else high = mid;
    }
    // high rather than low, since only high was seen to reach the wanted width. That it does not
    // overshoot is left to the caller to check.
    return high;
}

TEST_F(BubblePlacement, TextsWrapOnlyPast250Pixels)
{
    const juce::String text = "a text that runs on and on past the bubble's line";
    struct Case { int width; bool wrapped; };
    for (const Case c : {Case{249, false}, Case{250, false}, Case{251, true}, Case{400, true}}) {
        SCOPED_TRACE(c.width);
        MyBubbleMessageComponent b;
        b.font.setHeight(height_for_width(b.font, text, c.width));
        b.setText(text);
        // Guards the rest of the loop: the cases sit one pixel either side of the limit, so a
        // height that missed its width would test the wrong side of it.
        ASSERT_EQ(c.width, b.getTextWidth());
        EXPECT_EQ(c.wrapped, b.isWrapped());
        int w = 0, h = 0;
        b.getContentSize(w, h);
        const int line = int(std::ceil(b.font.getHeight()));
        if (c.wrapped) {
            // Laid out within 250 pixels: on more lines when its glyphs need them.
            EXPECT_LE(w, 250 + 8);
            // A text of 251 may still fit one line once laid out, so only the 400 case must show
            // two. One pixel is allowed for rounding the line height up.
            if (c.width >= 300) {
                EXPECT_GE(h, 2 * line - 1);
            }
        } else {
            EXPECT_EQ(c.width + 8, w);
            EXPECT_EQ(line, h);
        }
        // Started only after the plain size was taken, so the same text is measured without and
        // with the dot: a 249-pixel text gives 257, then 268.
        b.startActivityIndicator(juce::Colours::red, juce::Colours::grey, 0);
        int withDot = 0;
        b.getContentSize(withDot, h);
        EXPECT_EQ(w + 11, withDot) << "the dot takes 19 pixels instead of 8";
    }
}

TEST_F(BubblePlacement, LineFeedsBecomeSpaces)
{
    MyBubbleMessageComponent b;
    EXPECT_TRUE(b.font.isBold());
    EXPECT_FLOAT_EQ(13.0f, b.font.getHeight());
    b.setText("one\ntwo\nthree");
    EXPECT_EQ(juce::String("one two three"), b.getText());
    EXPECT_FALSE(b.isWrapped());
}

// A one-line text in a bubble narrower than it is cut with an ellipsis: the text's end is
// not drawn, and nothing spills past the body.
TEST_F(BubblePlacement, ANarrowBubbleCutsItsLine)
{
    MyBubbleMessageComponent b;
    b.setCompactMargins();
    // Fill and outline are all white and the text is black, so any dark pixel found below belongs
    // to the text.
    b.setColours(juce::Colours::white, juce::Colours::white, juce::Colours::white);
    b.textColour = juce::Colours::black;
    b.setText("WWWWWWWWWWWWWW");
    // Wrapping is decided by the text's own width against 250, not by the body's, so this text
    // stays on one line although the body is only 80 wide.
    ASSERT_FALSE(b.isWrapped());
    // Laid out directly instead of through showForRect, which would size the body to fit the text
    // and leave nothing to cut.
    layoutBubble(&b, 0, 0, {0, 0, 80, 30});
    const juce::Image shot = b.createComponentSnapshot(b.getLocalBounds());
    const Rect body = b.contentBounds;
    int dark = 0, darkPastBody = 0;
    for (int y = body.getY(); y < body.getBottom(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) {
            const juce::Colour pixel = shot.getPixelAt(x, y);
            // The opacity test is needed because pixels outside the rounded body are transparent
            // black, whose brightness of 0 would count as dark.
            const bool isDark = pixel.isOpaque() && pixel.getBrightness() < 0.5f;
            if (!isDark) continue;
            if (x >= body.getRight() - 1) ++darkPastBody;
            else ++dark;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(0, darkPastBody);
}

TEST_F(BubblePlacement, PaintsGradientOutlineTextAndDot)
{
    Ground parent(juce::Colours::white);
    parent.setBounds(0, 0, 400, 200);
    MyBubbleMessageComponent b;
    // In order: the top of the gradient, its bottom, and the outline. The gradient between red and
    // blue has no green in it, so green at the edge can only come from the outline drawn over it.
    b.setColours(juce::Colour(0xFFFF0000u), juce::Colour(0xFF0000FFu), juce::Colour(0xFF00FF00u));
    b.textColour = juce::Colours::black;
    b.startActivityIndicator(juce::Colour(0xFFFFFF00u), juce::Colour(0xFF00FFFFu), 0);
    b.setText("Shown");
    parent.addAndMakeVisible(b);
    // Placed after the dot and the text are set, because the body's width is measured from both.
    // There is most room below the target: 160 pixels against 150 at the sides.
    b.showForRect({150, 20, 100, 20});
    const Rect body = body_of(b);
    juce::Image shot = parent.createComponentSnapshot(parent.getLocalBounds());
    const juce::Colour top = shot.getPixelAt(body.getRight() - 4, body.getY() + 2);
    const juce::Colour bottom = shot.getPixelAt(body.getRight() - 4, body.getBottom() - 3);
    EXPECT_GT(top.getRed(), top.getBlue()) << "red at the top";
    EXPECT_GT(bottom.getBlue(), bottom.getRed()) << "blue at the bottom";
    const juce::Colour edge = shot.getPixelAt(body.getRight() - 1, body.getCentreY());
    EXPECT_GT(edge.getGreen(), 100) << "the outline";
    // The dot, dark (not lit): its second colour at its centre, 4 + 4.5 in.
    const juce::Colour dot =
        shot.getPixelAt(body.getX() + 8, body.getY() + body.getHeight() / 2 + 1);
    EXPECT_EQ(juce::Colour(0xFF00FFFFu), dot);
    // Restarting the fade lights the dot, which then shows its first colour. A picture keeps what
    // was painted when it was taken, so a new one is needed.
    bubble_restartfade(b.getActivityIndicator());
    shot = parent.createComponentSnapshot(parent.getLocalBounds());
    EXPECT_EQ(juce::Colour(0xFFFFFF00u),
              shot.getPixelAt(body.getX() + 8, body.getY() + body.getHeight() / 2 + 1));
    // Text right of the dot, from x 19.
    int black = 0;
    // Brightness is the largest colour component, and the gradient never drops below about 0.5
    // (purple, halfway down), so pixels under 0.2 are text.
    for (int y = body.getY(); y < body.getBottom(); ++y)
        for (int x = body.getX() + 19; x < body.getRight(); ++x)
            if (shot.getPixelAt(x, y).getBrightness() < 0.2f) ++black;
    EXPECT_GT(black, 10);
    if (const char *file = std::getenv("ZOL_BUBBLE_PLACEMENT_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, stream));
    }
    b.painted = false;
    shot = parent.createComponentSnapshot(parent.getLocalBounds());
    EXPECT_EQ(juce::Colours::white, shot.getPixelAt(body.getRight() - 4, body.getY() + 2));
    parent.removeChildComponent(&b);
}

TEST_F(BubblePlacement, FadesInOnTheClock)
{
    SizedBubble b(10, 10);
    // The first number is the fade in, the second the fade out. At 100 of 200 milliseconds the
    // alpha is 0.5, and with 0 for the way out dismiss hides the bubble before it returns.
    b.setFadeTimes(200, 0);
    b.appear();
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(0.0f, b.getAlpha());
    EXPECT_TRUE(b.isFading());
    clock.now += 100;
    // Moving the clock alone changes nothing: the alpha is stepped from the message loop, which
    // runs while waiting. As the clock then stands still, the alpha stays at 0.5 however many
    // steps run.
    EXPECT_TRUE(gui_wait::waitFor([&] { return b.getAlpha() > 0.0f; }));
    EXPECT_NEAR(0.5f, b.getAlpha(), 0.01f);
    clock.now += 100;
    EXPECT_TRUE(gui_wait::waitFor([&] { return !b.isFading(); }));
    EXPECT_EQ(1.0f, b.getAlpha());
    // Without a fade-out it goes at once.
    b.dismiss();
    EXPECT_FALSE(b.isVisible());
}

TEST_F(BubblePlacement, AutoHideCountsFromTheMouseLeaving)
{
    SizedBubble b(10, 10);
    b.setAutoHide();
    EXPECT_EQ(1500, b.autoHideTime);
    b.appear();
    EXPECT_EQ(clock.now + 1500, b.getDismissTime());
    const juce::MouseEvent over =
        gui_events::still_event(&b, {2.0f, 2.0f}, {}, 0.0f, juce::Time::getCurrentTime(), 0);
    b.mouseEnter(over);
    EXPECT_TRUE(b.mouseInside);
    // A dismiss time of 0 means that none is set.
    EXPECT_EQ(0u, b.getDismissTime()) << "held while the mouse is on it";
    // This passes the first dismiss time, 5000 + 1500 = 6500. Leaving at 9000 must set a new one,
    // 10500; had the old one been kept, the bubble would go at once.
    clock.now += 4000;
    b.mouseExit(over);
    EXPECT_FALSE(b.mouseInside);
    EXPECT_EQ(clock.now + 1500, b.getDismissTime());
    clock.now += 1500;
    EXPECT_TRUE(gui_wait::waitFor([&] { return b.isDismissed(); }));
    EXPECT_FALSE(b.isVisible());
}

// A window on the desktop holding a target component.
struct TargetWindow {
    // The target's bounds are relative to the window. A window at (100, 100) with a target at (50,
    // 50, 100, 40) puts the target at (150, 150, 100, 40) on the screen.
    TargetWindow(Rect bounds, Rect target)
    {
        window.setBounds(bounds);
        window.addAndMakeVisible(component);
        component.setBounds(target);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
    }
    ~TargetWindow() { window.removeFromDesktop(); }
    // The window is declared before the component and so outlives it: the component can still
    // leave its parent when it is destroyed.
    Ground window{juce::Colours::grey};
    Ground component{juce::Colours::darkgrey};
};

TEST_F(BubblePlacement, SetTargetShowsOnlyAnUncoveredTargetOfTheFrontApplication)
{
    TargetWindow host({100, 100, 300, 200}, {50, 50, 100, 40});
    Ground other(juce::Colours::black);
    const Rect screen = host.component.getScreenBounds();
    struct Case {
        const char *name;
        bool otherInFront;
        bool coverCorner;
        bool shown;
    };
    const Case cases[] = {
        {"uncovered, in front", false, false, true},
        {"another application in front", true, false, false},
        {"a corner covered", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        desktop.otherInFront = c.otherInFront;
        desktop.everywhere = &host.window;
        // Covers the single pixel (249, 189), the last one inside the target, since a rectangle's
        // right and bottom edges lie outside it. One covered corner is enough to keep the bubble
        // hidden.
        if (c.coverCorner) desktop.covers.push_back({Rect(screen.getRight() - 1, screen.getBottom() - 1, 1, 1), &other});
        DesktopQuery::Use use(desktop);
        MyBubbleMessageComponent b;
        b.setText("target");
        EXPECT_EQ(c.shown, b.setTarget(&host.component));
        EXPECT_EQ(c.shown, b.isVisible());
        EXPECT_EQ(&host.component, b.getTargetComponent()) << "placed and followed in any case";
        EXPECT_EQ(screen, b.getTarget());
    }
}

TEST_F(BubblePlacement, SetTargetAgainOrWithNoneChangesNothingOrLetsGo)
{
    TargetWindow host({100, 100, 300, 200}, {50, 50, 100, 40});
    FakeDesktop desktop;
    desktop.everywhere = &host.window;
    DesktopQuery::Use use(desktop);
    MyBubbleMessageComponent b;
    b.setText("target");
    ASSERT_TRUE(b.setTarget(&host.component));
    const Rect bounds = b.getBounds();
    // Hidden by hand so that the next call can show whether naming the same target again brings
    // the bubble back.
    b.setVisible(false);
    EXPECT_FALSE(b.setTarget(&host.component));
    EXPECT_EQ(bounds, b.getBounds());
    EXPECT_FALSE(b.isVisible()) << "the current target again does not show it";
    EXPECT_EQ(&host.component, b.getTargetComponent());
    EXPECT_FALSE(b.setTarget(nullptr));
    EXPECT_EQ(nullptr, b.getTargetComponent());
    // Moves the old target after it was let go of; a bubble still listening to it would be placed
    // anew and its bounds would change.
    host.component.setTopLeftPosition(10, 10);
    EXPECT_EQ(bounds, b.getBounds()) << "no longer following";
}

TEST_F(BubblePlacement, FollowsItsTargetAndLetsGoWhenItStopsShowing)
{
    TargetWindow host({100, 100, 300, 200}, {50, 50, 100, 40});
    FakeDesktop desktop;
    desktop.everywhere = &host.window;
    DesktopQuery::Use use(desktop);
    MyBubbleMessageComponent b;
    b.setText("target");
    ASSERT_TRUE(b.setTarget(&host.component));
    // The bubble hears of the move as a component listener, within this call, so the new target
    // can be checked without running the message loop.
    host.component.setTopLeftPosition(20, 30);
    EXPECT_EQ(host.component.getScreenBounds(), b.getTarget());
    host.component.setVisible(false);
    EXPECT_EQ(nullptr, b.getTargetComponent());
    EXPECT_FALSE(b.isVisible());
    // Shown again and taken out of its window: let go of as well.
    host.component.setVisible(true);
    // Accepted only because hiding the component cleared the target. Were it still the current
    // one, this call would return false and show nothing.
    ASSERT_TRUE(b.setTarget(&host.component));
    host.window.removeChildComponent(&host.component);
    EXPECT_EQ(nullptr, b.getTargetComponent());
    EXPECT_FALSE(b.isVisible());
}

// The forms that set the text, place, show and flash at once; updateText only flashes.
TEST_F(BubblePlacement, TheShortFormsShowAndFlashTheDot)
{
    Ground parent(juce::Colours::black);
    parent.setBounds(0, 0, 800, 600);
    MyBubbleMessageComponent b;
    b.startActivityIndicator(juce::Colours::red, juce::Colours::grey, 0);
    ActivityIndicator *dot = b.getActivityIndicator();
    parent.addChildComponent(b);
    b.showForRect("first", {100, 100, 600, 400});
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(juce::String("first"), b.getText());
    EXPECT_EQ(Rect(100, 100, 600, 400), b.getTarget());
    EXPECT_EQ(1, dot->lit);
    // Put out by hand, and the bubble hidden, before each form, so that every check proves what
    // that one call did.
    dot->lit = 0;
    b.setVisible(false);
    b.showAt("second", {400, 300}, {380, 290, 40, 20});
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(juce::String("second"), b.getText());
    EXPECT_EQ(415, body_of(b).getX()) << "right of the point";
    EXPECT_EQ(1, dot->lit);
    dot->lit = 0;
    b.setVisible(false);
    b.updateText("third");
    EXPECT_EQ(juce::String("third"), b.getText());
    EXPECT_EQ(1, dot->lit);
    EXPECT_FALSE(b.isVisible()) << "a new text alone shows nothing";
    parent.removeChildComponent(&b);

    // From here the bubble has no parent, and its target is followed in screen coordinates.
    TargetWindow host({100, 100, 300, 200}, {50, 50, 100, 40});
    FakeDesktop desktop;
    desktop.everywhere = &host.window;
    DesktopQuery::Use use(desktop);
    dot->lit = 0;
    EXPECT_TRUE(b.setTarget("fourth", &host.component));
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(juce::String("fourth"), b.getText());
    EXPECT_EQ(1, dot->lit);
    desktop.otherInFront = true;
    b.setVisible(false);
    // A null target lets go of the old one and shows nothing, whatever the text.
    EXPECT_FALSE(b.setTarget("fifth", nullptr));
    EXPECT_FALSE(b.isVisible());
}

// The real desktop answer: the window in front at a point, one that lets clicks through
// passed over.
// Without colours of its own a bubble takes the toolbar's ground from the theme.
TEST_F(BubblePlacement, WithoutAGradientTheToolbarGroundFillsTheBody)
{
    Ground parent(juce::Colours::white);
    parent.setBounds(0, 0, 300, 200);
    SizedBubble b(60, 20);
    b.outlineColour = juce::Colours::black;
    parent.addAndMakeVisible(b);
    b.showForRect({120, 20, 60, 20});
    const Rect body = body_of(b);
    // The theme's colour may be translucent, so the expected pixel is that colour laid over the
    // parent's white.
    const juce::Colour ground =
        jcolor_themecolour("toolbar_background_active", juce::Colours::transparentBlack);
    const juce::Image shot = parent.createComponentSnapshot(parent.getLocalBounds());
    EXPECT_EQ(juce::Colours::white.overlaidWith(ground),
              shot.getPixelAt(body.getCentreX(), body.getCentreY()));
    // A second point, near the bottom-left corner, shows the fill is one flat colour rather than a
    // gradient.
    EXPECT_EQ(juce::Colours::white.overlaidWith(ground),
              shot.getPixelAt(body.getX() + 4, body.getBottom() - 4));
    parent.removeChildComponent(&b);
}

// The real answer to whether a component's window is active: never for one that is not
// showing; for one that shows, what its window's peer says.
TEST_F(BubblePlacement, TheRealDesktopSaysWhetherAWindowIsActive)
{
    const DesktopQuery real;
    juce::Component window, inside;
    window.setBounds(50, 50, 100, 100);
    window.addAndMakeVisible(inside);
    inside.setBounds(10, 10, 20, 20);
    EXPECT_FALSE(real.windowActive(inside)) << "on no desktop";
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    EXPECT_FALSE(real.windowActive(inside)) << "its window hidden";
    window.setVisible(true);
    ASSERT_NE(nullptr, window.getPeer());
    // Compared with the peer instead of expecting true, since the window system decides whether a
    // new window gets the focus.
    EXPECT_EQ(window.getPeer()->isFocused(), real.windowActive(inside));
    inside.setVisible(false);
    EXPECT_FALSE(real.windowActive(inside)) << "itself hidden";
    window.removeFromDesktop();
}

TEST_F(BubblePlacement, TheRealDesktopFindsTheWindowInFront)
{
    TargetWindow back({100, 100, 300, 200}, {0, 0, 10, 10});
    // Put on the desktop later and so in front. The two windows share 300..400 x 250..300, which
    // holds the point (350, 280); (150, 150) lies in the back window alone.
    TargetWindow front({300, 250, 200, 200}, {0, 0, 10, 10});
    const DesktopQuery &real = DesktopQuery::current();
    EXPECT_EQ(&back.window, real.windowAt({150, 150}));
    EXPECT_EQ(&front.window, real.windowAt({350, 280}));
    front.window.setInterceptsMouseClicks(false, false);
    EXPECT_EQ(&back.window, real.windowAt({350, 280}));
    // A target whose corner the front window covers shows no bubble.
    struct FrontOnly : DesktopQuery {
        bool anotherApplicationInFront() const override { return false; }
    } frontOnly;
    DesktopQuery::Use use(frontOnly);
    front.window.setInterceptsMouseClicks(true, true);
    back.component.setBounds(150, 100, 100, 80);  // screen 250..350 x 200..280
    MyBubbleMessageComponent b;
    b.setText("covered");
    EXPECT_FALSE(b.setTarget(&back.component));
    back.component.setBounds(20, 20, 50, 50);
    // A fresh bubble is needed: b keeps following the covered target although it was not shown,
    // and giving it the same component again would change nothing.
    MyBubbleMessageComponent c;
    c.setText("clear");
    EXPECT_TRUE(c.setTarget(&back.component));
}

TEST_F(BubblePlacement, InputStateUsesNestAndTheRealOneAnswersTheToolkit)
{
    FakeClock inner;
    inner.now = 42;
    inner.mods = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(5000u, InputState::current().milliseconds());
    {
        // In force for this block only. When it ends, the fixture's clock answers again, which the
        // 5000 after the block confirms.
        InputState::Use use(inner);
        EXPECT_EQ(42u, InputState::current().milliseconds());
        EXPECT_TRUE(InputState::current().modifiers().isShiftDown());
    }
    EXPECT_EQ(5000u, InputState::current().milliseconds());
    const InputState real;
    const uint32_t before = juce::Time::getMillisecondCounter();
    const uint32_t now = real.milliseconds();
    // The millisecond counter is 32 bits wide and wraps. Taking the difference as signed keeps the
    // order right across the wrap: 0xFFFFFFFF before and 2 now give -3, where a plain comparison
    // would fail.
    EXPECT_LE(int32_t(before - now), 0);
    EXPECT_EQ(juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags(),
              real.modifiers().getRawFlags());
}

TEST_F(BubblePlacement, BoxyButtonFontFollowsTheRowHeight)
{
    BoxyTextButton button("choose");
    EXPECT_EQ(juce::String(), button.getTooltip());
    auto *look = dynamic_cast<BoxyTextButton::BoxyTextButtonLookAndFeel *>(&button.getLookAndFeel());
    ASSERT_NE(nullptr, look);
    struct Case { int row; float height; };
    // The height is 0.6 of the row, at most 15: 20 gives 12, 40 would give 24 and is held at 15. A
    // row of 0 gives 0.1, not a font without height.
    for (const Case c : {Case{20, 12.0f}, Case{40, 15.0f}, Case{10, 6.0f}, Case{0, 0.1f}}) {
        SCOPED_TRACE(c.row);
        const juce::Font font = look->getTextButtonFont(button, c.row);
        EXPECT_FLOAT_EQ(c.height, font.getHeight());
        EXPECT_TRUE(font.isBold());
        t_symbol *family = nullptr;
        // The expected name is looked up through the same resolver instead of being written out,
        // because the family that stands for the default font depends on the machine.
        jfont_resolvefamily(fontname_default(), &family, nullptr);
        ASSERT_NE(nullptr, family);
        EXPECT_EQ(juce::String::fromUTF8(family->s_name), font.getTypefaceName());
        if (c.row >= 10) {
            EXPECT_GT(font.getStringWidthFloat("choose"), 0.0f) << "a face that draws";
        }
    }
    // Drawn: its caption shows in the button.
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::white);
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::black);
    button.setSize(60, 20);
    const juce::Image shot = button.createComponentSnapshot(button.getLocalBounds());
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (shot.getPixelAt(x, y).getBrightness() < 0.3f) ++dark;
    EXPECT_GT(dark, 15);
}

}  // namespace bubble_placement_test
}  // namespace
