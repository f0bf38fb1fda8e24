// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher window frame on a real display: the rectangles it gives for content and frame,
   the window that grows or shrinks around a toolbar while the canvas stays put on the screen,
   the toolbar modes and kiosk mode, the positioner that glues the bars to the toolbars, the
   message bar over the patcher's queue of errors, the find bar and the keyboard focus, and the
   click screen. The frame's view is a stand-in that answers what a view answers and records
   "activate", "tinge" and "clickinscreen". */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/standin_view.h"
#include "support/gui/wait_for.h"
#include "support/recording_view.h"
#include "tests/ui/windows/window_owner.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/widgets/FindComponent.h"
#include "ui/widgets/MessageBarComponent.h"
#include "ui/widgets/ZolHyperlinkButton.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_prefs.h"

namespace {
namespace PatcherFrameComponent_test {

using Rect = juce::Rectangle<int>;

// A stand-in view over a canvas that takes the keyboard focus.
struct View : standin_view::View {
    // The base class takes the same two values in the opposite order. The defaults give a view
    // with hidden toolbars and the set "patchereditor", so its frame starts in toolbar mode 0.
    explicit View(bool toolbars = false, const char *set = "patchereditor")
        : standin_view::View(set, toolbars)
    {
        // Without this the canvas would refuse grabKeyboardFocus, and the focus tests need it to
        // hold the focus.
        canvas.setWantsKeyboardFocus(true);
    }
};

// A patcher box whose object is of the test class "zptest".
t_object *patcherframe_box(t_object *patcher)
{
    // Called before make_box, which asks for the class by name.
    patcher_fixture::test_class();
    return patcher_fixture::make_box(patcher, "zptest", 30, 40);
}

// Passing true moves each animated component to its final bounds at once instead of leaving it
// midway. Tests use this when they care about the end of a slide and not about its course.
void finish_all()
{
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
}

// Unlike finish_all, this lets the slides run in the message loop to their natural end, so
// whatever the frame does during and after them happens too. It gives false when the deadline
// passes first.
bool animations_end()
{
    return gui_wait::waitFor(
        [] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); });
}

// A press and release at the middle of c, through the component's own mouse handlers.
void click(juce::Component &c)
{
    // The handlers are called directly, without a window or a real pointer, so this also works on
    // a frame that was never put on the desktop. The component must already have its size, since
    // the point is the middle of its bounds.
    const juce::Point<float> at = c.getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    c.mouseDown(gui_events::still_event(&c, at, juce::ModifierKeys::leftButtonModifier, 1.0f, now, 1));
    c.mouseUp(gui_events::still_event(&c, at, {}, 1.0f, now, 1));
}

// A press and release on the bar's close button.
void closeBar(MessageBarComponent &bar)
{
    // The point comes from the bar's own layout, so the bar must have been sized first. A click at
    // the bar's middle is a different action: it goes to the object of the error.
    const juce::Point<float> at = bar.getCloseArea().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    bar.mouseDown(gui_events::still_event(&bar, at, juce::ModifierKeys::leftButtonModifier, 1.0f, now, 1));
    bar.mouseUp(gui_events::still_event(&bar, at, {}, 1.0f, now, 1));
}

// Global because hyperlink_launch is a plain function pointer, which cannot carry a capturing
// lambda. The link test clears it before each click.
std::vector<std::string> launched;

// Stands in for the real launcher: it notes the address and reports success, and nothing is
// opened.
bool record_launch(const juce::URL &url)
{
    launched.push_back(url.toString(true).toStdString());
    return true;
}

// The fixture owns the toolkit, one frame at a time and the patchers. Views are locals of the
// tests, because each test needs its own toolbar set and settings.
class FrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Gives the reason why the display cannot be used, or null when the test can go on. The
        // toolkit is passed in as an empty pointer for it to fill.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        // Running animations are ended first, while their components exist. The frame follows, and
        // the patchers it may still refer to are freed last.
        finish_all();
        frame.reset();
        for (t_object *p : patchers) object_free(p);
        patchers.clear();
    }
    PatcherFrameComponent &make(View &view)
    {
        // The new frame is built before the old one is destroyed. The reference given back is good
        // until the next make or reset, so tests that loop ask for a new one in each round.
        frame = std::make_unique<PatcherFrameComponent>(view.object());
        return *frame;
    }
    // The frame as a window of its own on the desktop, at bounds in screen coordinates.
    void onDesktop(Rect bounds)
    {
        // The bounds are set before the window is made, so it opens at its final place. Style
        // flags of 0 ask for no native title bar, which lets the tests compare the frame's bounds
        // with screen positions directly.
        frame->setBounds(bounds);
        frame->addToDesktop(0);
        frame->setVisible(true);
    }
    t_object *patcher()
    {
        // Kept in the list so that TearDown frees it after the frame is gone.
        patchers.push_back(static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr)));
        return patchers.back();
    }
    // Four visible 34-pixel toolbars.
    void showToolbars(bool topPinned = true)
    {
        // Toolbars are numbered 1 for the top, 2 for the left, 3 for the right and 0 for the
        // bottom, as the layout test shows by comparing their edges with those of the message bar.
        for (int edge = 0; edge < 4; ++edge) frame->getToolbar(edge)->setVisible(true);
        // Only the top toolbar's pin is changed here; the others keep the state they were made
        // with.
        frame->getToolbar(1)->setPinned(topPinned);
    }
    Rect userArea() const
    {
        // The part of the main display left free by panels and docks. Tests place windows relative
        // to its corner, because it need not start at (0, 0).
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    // Declared first, so it is destroyed last, after the frame and the list of patchers.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<PatcherFrameComponent> frame;
    std::vector<t_object *> patchers;
};

// Geometry.

TEST_F(FrameTest, FourToolbarsInModeOneSurroundTheContent)
{
    View view(true, "other");
    PatcherFrameComponent &f = make(view);
    showToolbars();
    ASSERT_EQ(1, f.getToolbarMode());
    // Each of the four toolbars adds 34 pixels on its side: x is 100 - 34 = 66, the width 400 + 2
    // * 34 = 468 and the height 300 + 2 * 34 = 368.
    EXPECT_EQ(Rect(66, 66, 468, 368), f.getFrameBoundsForContent({100, 100, 400, 300}));
    EXPECT_EQ(Rect(100, 100, 400, 300), f.getContentBounds({66, 66, 468, 368}));
}

TEST_F(FrameTest, FrameAndContentRectanglesAreInversesOverModesPinsAndBars)
{
    struct Case {
        const char *name;
        bool toolbarsOn;
        int32_t mode;
        bool topPinned;
        bool findBar, messageBar;
        int top, left, right, bottom;  // the room taken around the content
    };
    const int bar = MessageBarComponent::barHeight, find = FindComponent::barHeight;
    // An unpinned top toolbar takes no room from the content. With it unpinned and both bars
    // shown, only the message bar's height counts at the top, and the find bar adds nothing. In
    // mode 0 the toolbars take no room even though they are visible, but both bars still do.
    const Case cases[] = {
        {"mode 0", false, 0, true, false, false, 0, 0, 0, 0},
        {"mode 1", true, 1, true, false, false, 34, 34, 34, 34},
        {"mode 2 all pinned", true, 2, true, false, false, 34, 34, 34, 34},
        {"mode 2 top unpinned", true, 2, false, false, false, 0, 34, 34, 34},
        {"mode 1 message bar", true, 1, true, false, true, 34 + bar, 34, 34, 34},
        {"mode 1 both bars", true, 1, true, true, true, 34 + bar + find, 34, 34, 34},
        {"mode 2 top unpinned both bars", true, 2, false, true, true, bar, 34, 34, 34},
        {"mode 0 both bars", true, 0, true, true, true, bar + find, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The default set "patchereditor" is used because it accepts mode 2; the set "other" would
        // turn it into mode 1.
        View view(c.toolbarsOn);
        PatcherFrameComponent &f = make(view);
        view.x->patcher = patcher();
        showToolbars(c.topPinned);
        f.setToolbarMode(c.mode, false);
        if (c.messageBar) {
            jpatcher_error_obtrusive(view.x->patcher, nullptr, "out of range", nullptr, nullptr,
                                     nullptr);
            f.updateMessageBar();
        }
        if (c.findBar) f.showFindBar(true, false);
        // The slides are brought to their end, so that the bars take their full height in the sums
        // below.
        finish_all();
        // The second rectangle has a negative corner and no height. In mode 1 it becomes (-54,
        // -27, 69, 68) and must come back unchanged, so neither direction may clamp to the screen
        // or to a least size.
        for (const Rect content : {Rect(100, 100, 400, 300), Rect(-20, 7, 1, 0), Rect(0, 0, 800, 600)}) {
            const Rect framed = f.getFrameBoundsForContent(content);
            EXPECT_EQ(Rect::leftTopRightBottom(content.getX() - c.left, content.getY() - c.top,
                                               content.getRight() + c.right,
                                               content.getBottom() + c.bottom),
                      framed);
            EXPECT_EQ(content, f.getContentBounds(framed));
        }
        // The frame goes while this round's view still exists; the view is a local of the loop
        // body.
        frame.reset();
    }
}

TEST_F(FrameTest, LayoutPutsTheCanvasWhereTheContentRectangleSays)
{
    View view(true, "other");
    PatcherFrameComponent &f = make(view);
    view.x->patcher = patcher();
    showToolbars();
    jpatcher_error_obtrusive(view.x->patcher, nullptr, "a message", nullptr, nullptr, nullptr);
    f.updateMessageBar();
    finish_all();
    // Sizing the frame lays it out. This comes after the message bar has reached its place, so the
    // canvas already makes room for it.
    f.setBounds(0, 0, 600, 500);
    // The same sum that places a window around its content must also place the canvas inside the
    // frame, otherwise the canvas would jump when a toolbar comes or goes.
    EXPECT_EQ(f.getContentBounds(f.getLocalBounds()), view.canvas.getBounds());
    // The bar hangs under the top toolbar, between the side toolbars, right over the canvas.
    const Rect barBounds = f.getMessageBarContainer()->getBounds();
    EXPECT_EQ(f.getToolbar(1)->getBottom(), barBounds.getY());
    EXPECT_EQ(view.canvas.getY(), barBounds.getBottom());
    EXPECT_EQ(f.getToolbar(2)->getRight(), barBounds.getX());
    EXPECT_EQ(f.getToolbar(3)->getX(), barBounds.getRight());
    // Without an open drawer the toolbars have the whole frame to themselves.
    EXPECT_EQ(Rect(0, 0, 600, 500), f.getToolbarArea());
}

// Animation.

TEST_F(FrameTest, ShowingAPinnedLeftToolbarGrowsTheWindowLeftAndKeepsTheCanvasStill)
{
    View view(false, "other");
    PatcherFrameComponent &f = make(view);
    f.setToolbarMode(1, false);
    const Rect area = userArea();
    // Starting 300 pixels from the left edge leaves enough room for the window to grow by 34 to
    // the left without being clamped.
    onDesktop({area.getX() + 300, area.getY() + 200, 400, 300});
    const juce::Point<int> canvasAt = view.canvas.getScreenPosition();
    PatcherToolbarComponent *left = f.getToolbar(2);
    left->setVisible(true);
    f.toolbarShownOrHidden(left);
    EXPECT_TRUE(f.isWindowAnimating());
    // Every step of the slide keeps the canvas where it was.
    bool stayed = true;
    // The condition is tested again and again while the message loop runs, so it doubles as a
    // probe of the positions on the way. One wrong position makes stayed false for good.
    gui_wait::waitFor([&] {
        stayed = stayed && view.canvas.getScreenPosition() == canvasAt;
        return !juce::Desktop::getInstance().getAnimator().isAnimating(&f);
    });
    EXPECT_TRUE(stayed);
    // The frame keeps its own flag besides the animator's, and it may clear a little later, so it
    // is waited for separately.
    gui_wait::waitFor([&] { return !f.isWindowAnimating(); });
    // The window's left edge moves from 300 to 300 - 34 = 266 and its width grows from 400 to 434;
    // the top and the height stay as they were.
    EXPECT_EQ(Rect(area.getX() + 266, area.getY() + 200, 434, 300), f.getBounds());
    EXPECT_EQ(canvasAt, view.canvas.getScreenPosition());
    // Inside the frame the canvas moves right by 34, which cancels the window's move to the left.
    // That is why its screen position does not change.
    EXPECT_EQ(Rect(34, 0, 400, 300), view.canvas.getBounds());
    // The side toolbars reach over the top and bottom toolbars' places.
    EXPECT_EQ(Rect(0, -34, 34, 368), left->getBounds());
}

TEST_F(FrameTest, AWindowThatWouldLeaveTheUserAreaIsClampedAndTheCanvasShiftsWithIt)
{
    View view(false, "other");
    PatcherFrameComponent &f = make(view);
    f.setToolbarMode(1, false);
    const Rect area = userArea();
    // Just 10 pixels are free on the left, fewer than the 34 that the toolbar needs.
    onDesktop({area.getX() + 10, area.getY() + 200, 400, 300});
    const juce::Point<int> canvasAt = view.canvas.getScreenPosition();
    f.getToolbar(2)->setVisible(true);
    f.toolbarShownOrHidden(f.getToolbar(2));
    // Jumps to the end of the slide, since this test looks at the final place alone.
    f.finishFrameAnimation();
    EXPECT_FALSE(f.isWindowAnimating());
    // 34 pixels were wanted on the left, 10 were there: the canvas moves right by 24.
    EXPECT_EQ(Rect(area.getX(), area.getY() + 200, 434, 300), f.getBounds());
    EXPECT_EQ(canvasAt + juce::Point<int>(24, 0), view.canvas.getScreenPosition());
}

TEST_F(FrameTest, SlidesEndWithTheirBarsAtTheirPlaces)
{
    View view(true, "other");
    PatcherFrameComponent &f = make(view);
    view.x->patcher = patcher();
    showToolbars();
    f.setBounds(0, 0, 600, 500);
    jpatcher_error_obtrusive(view.x->patcher, nullptr, "a message", nullptr, nullptr, nullptr);
    // Both slide at once: the message bar ends under the find bar all the same.
    f.updateMessageBar();
    f.showFindBar(true, false);
    ASSERT_TRUE(animations_end());
    // The end of the animator's work does not yet mean that the last layout has been done, so the
    // message loop runs on until the bars touch. The checks that follow report a failure if they
    // never do.
    gui_wait::waitFor([&] {
        return f.getMessageBarContainer()->getY() == f.getFindBarContainer()->getBottom();
    });
    const Rect findAt = f.getFindBarContainer()->getBounds();
    const Rect messageAt = f.getMessageBarContainer()->getBounds();
    EXPECT_EQ(34, findAt.getY());
    EXPECT_EQ(findAt.getBottom(), messageAt.getY());
    // Top toolbar, find bar, message bar and canvas follow each other without a gap or an overlap.
    EXPECT_EQ(messageAt.getBottom(), view.canvas.getY());
    f.showFindBar(false, false);
    ASSERT_TRUE(animations_end());
    // Hidden, the find bar lies under the top toolbar and the message bar moves up.
    EXPECT_EQ(34 - FindComponent::barHeight, f.getFindBarContainer()->getY());
    EXPECT_EQ(34, f.getMessageBarContainer()->getY());
    EXPECT_EQ(34 + MessageBarComponent::barHeight, view.canvas.getY());
}

TEST_F(FrameTest, InFullScreenAToolbarOnlyLaysTheFrameOutAgain)
{
    View view(false, "other");
    PatcherFrameComponent &f = make(view);
    f.setToolbarMode(1, false);
    const Rect area = userArea();
    onDesktop({area.getX() + 300, area.getY() + 200, 400, 300});
    ASSERT_NE(nullptr, f.getPeer());
    f.getPeer()->setFullScreen(true);
    // Whether a window may go full screen is up to the window manager, so a refusal skips the test
    // instead of failing it.
    if (!f.getPeer()->isFullScreen()) GTEST_SKIP() << "the display has no full screen";
    // Read after the switch, so these are the full-screen bounds. The window cannot grow here, and
    // the canvas gives up the 34 pixels instead.
    const Rect bounds = f.getBounds();
    f.getToolbar(2)->setVisible(true);
    f.toolbarShownOrHidden(f.getToolbar(2));
    EXPECT_FALSE(f.isWindowAnimating());
    EXPECT_EQ(bounds, f.getBounds());
    EXPECT_EQ(34, view.canvas.getX());
    f.getPeer()->setFullScreen(false);
}

// Modes.

TEST_F(FrameTest, ToolbarModeFollowsTheViewsToolbarSet)
{
    struct Case {
        bool visible;
        const char *set;
        int32_t mode;
    };
    // With toolbars shown, "patchereditor" and "liveeditor9" start in mode 2, while other names
    // and the empty one start in mode 1. With toolbars hidden the frame starts in mode 0, whatever
    // the set.
    const Case cases[] = {{true, "patchereditor", 2}, {true, "liveeditor9", 2},
                          {true, "other", 1},         {true, "", 1},
                          {false, "patchereditor", 0}, {false, "other", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.set) + (c.visible ? " shown" : " hidden"));
        View view(c.visible, c.set);
        EXPECT_EQ(c.mode, make(view).getToolbarMode());
        // Asked for mode 2, a set without unpinned toolbars takes mode 1.
        frame->setToolbarMode(2, false);
        // Frames that start in mode 1 or 2 must keep their mode. One that starts in mode 0 reaches
        // what its set allows: "patchereditor" gets the 2 it asked for, "other" gets 1.
        EXPECT_EQ(c.mode == 0 ? (std::string(c.set) == "patchereditor" ? 2 : 1) : c.mode,
                  frame->getToolbarMode());
        frame.reset();
    }
}

TEST_F(FrameTest, KioskModeTakesTheToolbarsRoomAndTheDrawerAndGivesThemBack)
{
    struct Case {
        const char *name;
        bool drawerOpen;
    };
    // Two rounds are needed to show that leaving kiosk mode restores the earlier state of the
    // drawer, and does not simply open or close it.
    for (const Case c : {Case{"drawer open", true}, Case{"drawer closed", false}}) {
        SCOPED_TRACE(c.name);
        View view(true, "other");
        PatcherFrameComponent &f = make(view);
        showToolbars();
        const Rect area = userArea();
        onDesktop({area.getX() + 100, area.getY() + 100, 700, 400});
        // Declared after the frame is made, but the frame is reset at the end of the round, before
        // this component is destroyed.
        juce::Component drawerContent;
        f.openDrawer(&drawerContent);
        f.finishFrameAnimation();
        if (!c.drawerOpen) {
            f.closeDrawer();
            f.finishFrameAnimation();
        }
        juce::Desktop::getInstance().setKioskModeComponent(&f, false);
        // Laid out by hand, so the checks need not wait for the window system to report the
        // change.
        f.relayout(0);
        // The canvas gets the whole frame, although the toolbars' own visible flags were not
        // touched by the test.
        EXPECT_EQ(f.getLocalBounds(), view.canvas.getBounds());
        EXPECT_FALSE(f.getDrawer()->isVisible());
        EXPECT_FALSE(f.getDivider()->isVisible());
        juce::Desktop::getInstance().setKioskModeComponent(nullptr, false);
        f.relayout(0);
        EXPECT_EQ(c.drawerOpen, f.getDrawer()->isVisible());
        EXPECT_EQ(c.drawerOpen, f.getDivider()->isVisible());
        // The left toolbar has its 34 pixels back. This holds with the drawer open and with it
        // closed.
        EXPECT_EQ(34, view.canvas.getX());
        frame.reset();
    }
}

// The positioner.

TEST(ComponentPositionerPlace, GluesEachEdgeWithAndWithoutKeepingTheSize)
{
    // Reference (100, 100, 50, 40): left 100, right 150, top 100, bottom 140.
    const Rect reference(100, 100, 50, 40);
    const Rect target(20, 30, 60, 200);  // right edge 80, bottom edge 230
    struct Case {
        // The edge names the side of the reference that is used: 0 left, 1 right, 2 top, 3 bottom.
        // The target's opposite side is glued to it, moved by the offset. With keepSize the whole
        // target moves; without it the target's far side stays where it was and the target is
        // stretched or shrunk.
        int32_t edge, keepSize, offset;
        Rect expected;
    };
    // For edge 0 with the size kept, x is 100 - 60 = 40. Without it the left side stays at 20 and
    // the right side goes to 100, so the width is 80. An offset of -90 puts the right side at 10,
    // left of 20, and the target collapses there to width 0 instead of turning inside out.
    const Case cases[] = {
        {0, 1, 0, {40, 30, 60, 200}},  {0, 1, 5, {45, 30, 60, 200}},
        {0, 0, 0, {20, 30, 80, 200}},  {0, 0, -90, {10, 30, 0, 200}},
        {1, 1, 0, {150, 30, 60, 200}}, {1, 1, 5, {155, 30, 60, 200}},
        {1, 0, 0, {150, 30, 0, 200}},  {1, 0, -100, {50, 30, 30, 200}},
        {2, 1, 0, {20, -100, 60, 200}}, {2, 1, 5, {20, -95, 60, 200}},
        {2, 0, 0, {20, 30, 60, 70}},   {2, 0, -80, {20, 20, 60, 0}},
        {3, 1, 0, {20, 140, 60, 200}}, {3, 1, 5, {20, 145, 60, 200}},
        {3, 0, 0, {20, 140, 60, 90}},  {3, 0, -120, {20, 20, 60, 210}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("edge " + std::to_string(c.edge) + " keep " + std::to_string(c.keepSize) +
                     " offset " + std::to_string(c.offset));
        EXPECT_EQ(c.expected, ComponentPositioner::place(reference, target, c.edge, c.keepSize,
                                                         c.offset));
    }
}

TEST_F(FrameTest, APositionerFollowsItsReference)
{
    juce::Component reference, target;
    reference.setBounds(100, 100, 50, 40);
    target.setBounds(0, 0, 30, 10);
    // Glues the target's top to the reference's bottom, keeping its size and a gap of 2: 100 + 40
    // + 2 = 142. Declared after both components, so it is destroyed before them.
    ComponentPositioner under(&reference, &target, 3, 1, 2);
    under.apply();
    EXPECT_EQ(Rect(0, 142, 30, 10), target.getBounds());
    // No second apply is called: the positioner notices the change by itself. The reference moved
    // and also grew, and the target goes to 300 + 60 + 2 = 362.
    reference.setBounds(100, 300, 50, 60);
    EXPECT_EQ(Rect(0, 362, 30, 10), target.getBounds());
}

// The message bar.

TEST_F(FrameTest, TheFirstQueuedErrorFillsTheMessageBar)
{
    struct Case {
        const char *name;
        bool withObject;
        const char *message;
        const char *dontshowid;
        bool prefsHasIt;
        // An error is suppressed only if its id is in the preferences with a value other than
        // zero. An entry of 0 and a missing entry both let it through.
        t_atom_long prefsValue;
        bool shown;
    };
    const Case cases[] = {
        {"object and text", true, "no such file", nullptr, false, 0, true},
        {"no object", false, "no such file", nullptr, false, 0, true},
        {"empty text", true, "", nullptr, false, 0, false},
        {"suppressed id", true, "no such file", "framehint_a", true, 1, false},
        {"id marked zero", true, "no such file", "framehint_b", true, 0, true},
        {"id not in the preferences", true, "no such file", "framehint_c", false, 0, true},
    };
    // This dictionary is shared beyond the single test, which is why each round deletes its own
    // entry again at the end.
    t_dictionary *prefs = simpleprefs_dictionary();
    ASSERT_NE(nullptr, prefs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        PatcherFrameComponent &f = make(view);
        t_object *p = patcher();
        view.x->patcher = p;
        t_object *box = patcherframe_box(p);
        // The error names the object inside the box, not the box itself; the bar's label is that
        // object's class name.
        t_object *object = c.withObject ? jbox_get_object(box) : nullptr;
        if (c.dontshowid && c.prefsHasIt)
            dictionary_appendlong(prefs, gensym(c.dontshowid), c.prefsValue);
        jpatcher_error_obtrusive(p, object, c.message, nullptr, nullptr,
                                 c.dontshowid ? gensym(c.dontshowid) : nullptr);
        f.updateMessageBar();
        finish_all();
        EXPECT_EQ(c.shown, f.getMessageBarContainer()->isBarShown());
        // When the bar stays hidden its texts are not looked at, as they carry no promise then.
        if (c.shown) {
            EXPECT_EQ(juce::String(c.withObject ? object_classname(object)->s_name : ""),
                      f.getMessageBar()->getLabel());
            EXPECT_EQ(juce::String(c.message), f.getMessageBar()->getMessage());
        }
        if (c.dontshowid) dictionary_deleteentry(prefs, gensym(c.dontshowid));
        frame.reset();
    }
}

TEST_F(FrameTest, AClickTingesTheObjectInThisViewOrInItsOwnPatchersView)
{
    View view;
    PatcherFrameComponent &f = make(view);
    t_object *p = patcher();
    view.x->patcher = p;
    t_object *other = patcher();
    // Records what the other patcher sends to its views, which shows whether the tinge arrived
    // there and not in the frame's own view.
    RecordingView otherView(other);
    struct Case {
        const char *name;
        t_object *patcher;
        std::vector<std::string> here;
        long elsewhere;
    };
    // The error is queued on the frame's patcher in both cases. What differs is the patcher that
    // the faulty object lives in, and that decides which view is asked to tinge.
    const Case cases[] = {{"this patcher", p, {"tinge"}, 0}, {"another patcher", other, {}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.notes.clear();
        otherView.clear();
        view.x->tinged = nullptr;
        t_object *box = patcherframe_box(c.patcher);
        t_object *object = jbox_get_object(box);
        jpatcher_error_obtrusive(p, object, (std::string("fault in ") + c.name).c_str(), nullptr,
                                 nullptr, nullptr);
        f.setBounds(0, 0, 600, 300);  // the bar is as wide as the frame: a click left of its close button
        f.updateMessageBar();
        click(*f.getMessageBar());
        EXPECT_EQ(c.here, view.notes);
        // Views tinge boxes: the object's own box.
        EXPECT_EQ(c.here.empty() ? nullptr : box, view.x->tinged);
        long tinges = 0;
        // The other view may be told about other things as well, such as the new box, so only the
        // "tinge" notes are counted.
        for (const ViewNote &n : otherView.notes()) tinges += n.selector == "tinge";
        EXPECT_EQ(c.elsewhere, tinges);
        // Drops this round's error; otherwise it would stay first in the queue and the next round
        // would click on the old one.
        jpatcher_dismiss_obtrusive_error(p);
    }
}

TEST_F(FrameTest, DismissingDropsTheFirstErrorAndTheBarShowsTheNext)
{
    View view;
    PatcherFrameComponent &f = make(view);
    t_object *p = patcher();
    view.x->patcher = p;
    for (const char *text : {"first", "second"})
        jpatcher_error_obtrusive(p, nullptr, text, nullptr, nullptr, nullptr);
    f.updateMessageBar();
    EXPECT_EQ(juce::String("first"), f.getMessageBar()->getMessage());
    closeBar(*f.getMessageBar());
    // A click on the close button takes effect through the message loop, so the queue is polled
    // until the second error has come to the front.
    ASSERT_TRUE(gui_wait::waitFor([&] {
        t_dictionary *d = jpatcher_get_obtrusive_error(p);
        const char *text = nullptr;
        // The dictionary handed out by the patcher belongs to the caller and is freed in each
        // poll. The text is compared before that, while the dictionary is still alive.
        bool second = d && dictionary_getstring(d, gensym("message"), &text) == ZOL_ERR_NONE &&
                      std::string(text) == "second";
        if (d) object_free(d);
        return second;
    }));
    f.updateMessageBar();
    EXPECT_EQ(juce::String("second"), f.getMessageBar()->getMessage());
    // Closing can also be asked of the frame directly. With the last error gone the queue is
    // empty, and the next update hides the bar.
    f.messageBarClosed(f.getMessageBar());
    f.updateMessageBar();
    finish_all();
    EXPECT_FALSE(f.getMessageBarContainer()->isBarShown());
}

TEST_F(FrameTest, AnObjectThatIsNoLongerLiveIsIgnored)
{
    View view;
    PatcherFrameComponent &f = make(view);
    t_object *p = patcher();
    view.x->patcher = p;
    t_object *box = patcherframe_box(p);
    jpatcher_error_obtrusive(p, jbox_get_object(box), "gone", nullptr, nullptr, nullptr);
    // The box and its object are freed while the error is still queued, so the queue now refers to
    // an object that no longer exists.
    object_free(box);
    f.setBounds(0, 0, 600, 300);
    f.updateMessageBar();
    // The error is still worth showing: its message stays, and the label is empty, just as for an
    // error that never had an object.
    EXPECT_EQ(juce::String(), f.getMessageBar()->getLabel());
    EXPECT_EQ(juce::String("gone"), f.getMessageBar()->getMessage());
    click(*f.getMessageBar());
    // The frame must check that the object is alive before it uses it; here the click finds none
    // and sends nothing to the view.
    EXPECT_TRUE(view.notes.empty());
}

TEST_F(FrameTest, ALinkRunsOnlyAllowedApplicationActions)
{
    struct Case {
        const char *hyperlink;
        // The three counts tell who dealt with the link. In each case exactly one of them is 1, so
        // a link is neither handled twice nor dropped without a trace.
        size_t refusals;     // by the application's allow-list
        size_t launches;     // by the bar's own link
        size_t notOpened;    // refused by the bar
    };
    // A "zol:" link goes to the application, which turns down "quit". Web and file addresses go to
    // the launcher. "zolquit" lacks the colon and "javascript:" is not an accepted scheme, so the
    // bar itself refuses both.
    const Case cases[] = {{"zol:quit", 1, 0, 0},
                          {"https://example.org/", 0, 1, 0},
                          {"file:///tmp/notes.txt", 0, 1, 0},
                          {"zolquit", 0, 0, 1},
                          {"javascript:alert(1)", 0, 0, 1}};
    bool (*const saved)(const juce::URL &) = hyperlink_launch;
    // Replaced for the length of the test, so that no browser or file viewer is started.
    hyperlink_launch = record_launch;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hyperlink);
        View view;
        PatcherFrameComponent &f = make(view);
        t_object *p = patcher();
        view.x->patcher = p;
        jpatcher_error_obtrusive(p, nullptr, c.hyperlink, "more", c.hyperlink, nullptr);
        f.setBounds(0, 0, 600, 300);
        f.updateMessageBar();
        ASSERT_NE(nullptr, f.getMessageBar()->getLink());
        // Made anew in each round, so the counts below hold this click's messages alone.
        ConsoleCapture console;
        launched.clear();
        click(*f.getMessageBar()->getLink());
        EXPECT_EQ(c.refusals, console.count("zol: link: quit not allowed")) << console.joined();
        EXPECT_EQ(c.launches, launched.size());
        EXPECT_EQ(c.notOpened,
                  console.count(std::string("message bar: link not opened: ") + c.hyperlink))
            << console.joined();
        frame.reset();
    }
    hyperlink_launch = saved;
}

// The find bar and the focus.

TEST_F(FrameTest, TheFindBarTakesTheFocusAndGivesItBackToTheCanvas)
{
    View view;
    PatcherFrameComponent &f = make(view);
    const Rect area = userArea();
    // Keyboard focus needs a real window, so a frame that merely has bounds would not do here.
    onDesktop({area.getX() + 100, area.getY() + 100, 500, 400});
    f.getFindBar()->getEditor().setText("osc");
    view.canvas.grabKeyboardFocus();
    f.showFindBar(true, false);
    EXPECT_TRUE(f.getFindBar()->getEditor().hasKeyboardFocus(false));
    // Opening the bar selects the text left from the last search, here the three letters of "osc",
    // so that typing replaces it.
    EXPECT_EQ(juce::Range<int>(0, 3), f.getFindBar()->getEditor().getHighlightedRegion());
    EXPECT_TRUE(f.barHasKeyboardFocus());
    f.showFindBar(false, false);
    EXPECT_TRUE(view.canvas.hasKeyboardFocus(false));
    // Hidden while the focus is elsewhere, it leaves the focus alone.
    juce::TextEditor elsewhere;
    // A third component that can take the focus, neither the find bar nor the canvas, stands for
    // the rest of the window.
    f.getFocusContainer()->addAndMakeVisible(elsewhere);
    f.showFindBar(true, false);
    elsewhere.grabKeyboardFocus();
    f.showFindBar(false, false);
    EXPECT_TRUE(elsewhere.hasKeyboardFocus(false));
    f.getFocusContainer()->removeChildComponent(&elsewhere);
}

TEST_F(FrameTest, FocusComesBackToTheLastFocusedChildElseToTheCanvas)
{
    View view;
    PatcherFrameComponent &f = make(view);
    const Rect area = userArea();
    onDesktop({area.getX() + 100, area.getY() + 100, 500, 400});
    PatcherFrameComponentFocusContainer *container = f.getFocusContainer();
    // The container does not keep the focus it is given but hands it on. So far no child is noted
    // as the last one focused, apart from the canvas at most, so the canvas gets it.
    container->grabKeyboardFocus();
    EXPECT_TRUE(view.canvas.hasKeyboardFocus(false));
    f.showFindBar(true, false);
    ASSERT_TRUE(f.getFindBar()->getEditor().hasKeyboardFocus(false));
    // The container learns of the focus change through the message loop and not within the call,
    // so the test waits before it asks again.
    ASSERT_TRUE(gui_wait::waitFor(
        [&] { return container->getLastFocused() == &f.getFindBar()->getEditor(); }));
    container->grabKeyboardFocus();
    EXPECT_TRUE(f.getFindBar()->getEditor().hasKeyboardFocus(false));
}

TEST_F(FrameTest, FocusEnteringTheFrameActivatesAnInactiveView)
{
    struct Case {
        char active;
        std::vector<std::string> notes;
    };
    for (const Case &c : {Case{0, {"activate 1"}}, Case{1, {}}}) {
        SCOPED_TRACE(int(c.active));
        View view;
        // Set before the frame is made and shown, so the view counts as active or inactive from
        // the start.
        view.x->active = c.active;
        make(view);
        const Rect area = userArea();
        onDesktop({area.getX() + 100, area.getY() + 100, 500, 400});
        // Showing the window may already have activated the view. Clearing here leaves just the
        // notes caused by the focus entering.
        view.notes.clear();
        view.canvas.grabKeyboardFocus();
        // Without this check the active case would prove nothing, since its empty list of notes
        // would also fit a focus that never arrived.
        ASSERT_TRUE(view.canvas.hasKeyboardFocus(false));
        EXPECT_EQ(c.notes, view.notes);
        frame.reset();
    }
}

// The click screen.

TEST_F(FrameTest, TheClickScreenLeavesTheToolbarsItIsToldAndSitsUnderTheBars)
{
    struct Case {
        // The order is not that of the toolbar numbers. The first and last entries together leave
        // the top and the right free, the middle two the left and the bottom.
        std::array<int32_t, 4> leaves;
        Rect expected;  // in a 600 x 500 frame with four 34-pixel toolbars
    };
    // One 34-pixel toolbar left free on a side gives 600 - 34 = 566 or 500 - 34 = 466; all four
    // give 532 x 432.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 600, 500}},
        {{1, 0, 0, 1}, {0, 34, 566, 466}},
        {{1, 1, 1, 1}, {34, 34, 532, 432}},
        {{0, 1, 1, 0}, {34, 0, 566, 466}},
    };
    View view(true, "other");
    PatcherFrameComponent &f = make(view);
    showToolbars();
    f.setBounds(0, 0, 600, 500);
    for (const Case &c : cases) {
        // Calling this again while the screen is up places it anew for the new sides, so it need
        // not be hidden in between.
        f.showClickScreen(view.object(), c.leaves);
        EXPECT_EQ(c.expected, f.getClickScreen()->getBounds());
    }
    // It starts under the shown bars and is placed again when the frame changes size.
    f.showClickScreen(view.object(), {1, 0, 0, 1});
    t_object *p = patcher();
    view.x->patcher = p;
    jpatcher_error_obtrusive(p, nullptr, "a message", nullptr, nullptr, nullptr);
    f.updateMessageBar();
    finish_all();
    // The frame is 100 wider, so the screen becomes 700 - 34 = 666 wide. The message bar pushes
    // its top down and takes the same amount off its height.
    f.setBounds(0, 0, 700, 500);
    EXPECT_EQ(Rect(0, 34 + MessageBarComponent::barHeight, 666, 466 - MessageBarComponent::barHeight),
              f.getClickScreen()->getBounds());
    view.notes.clear();
    click(*f.getClickScreen());
    EXPECT_EQ(std::vector<std::string>{"clickinscreen"}, view.notes);
}

// Painting.

// With ZOL_SCREENSHOT_FILE set, the picture is written there as a PNG.
TEST_F(FrameTest, TheBarsPaintInTheirPlacesBetweenTheToolbars)
{
    View view(true, "other");
    PatcherFrameComponent &f = make(view);
    t_object *p = patcher();
    view.x->patcher = p;
    showToolbars();
    const Rect area = userArea();
    onDesktop({area.getX() + 40, area.getY() + 40, 640, 420});
    f.getFindBar()->getEditor().setText("osc");
    f.showFindBar(true, false);
    ASSERT_TRUE(animations_end());
    t_object *box = patcherframe_box(p);
    // The link text and the id make the bar show its link and its check box too, so the picture
    // holds everything the bar can have.
    jpatcher_error_obtrusive(p, jbox_get_object(box), "doesn't understand \"bang\"", "Open help",
                             "zol:help", gensym("zt_frame_paint_hint"));
    f.updateMessageBar();
    ASSERT_TRUE(animations_end());
    ASSERT_NE(nullptr, f.getMessageBar()->getCheckBox());
    EXPECT_TRUE(f.getMessageBar()->getCheckBox()->isVisible()) << "room for all of the bar";
    const double boxText[4] = {0.4, 0.4, 0.4, 1.0};
    jcolor_define(gensym("inspector_disabled_text"), boxText, nullptr, 0, nullptr, nullptr);
    // The toolbars of a window that is not active paint the theme's inactive background.
    const double inactive[4] = {0.2, 0.4, 0.6, 1.0};
    jcolor_define(gensym("toolbar_background_inactive"), inactive, nullptr, 0, nullptr, nullptr);
    f.getToolbar(2)->repaint();
    // The find bar paints the tab area in the interface's look, and nothing in another.
    const double tab[4] = {0.6, 0.2, 0.4, 1.0};
    jcolor_define(gensym("patcher_inactive_tab"), tab, nullptr, 0, nullptr, nullptr);
    // Must outlive its use by the find bar, so it is taken off again right after the snapshot and
    // before it goes out of scope.
    ZolLookAndFeel interfaceLook;
    f.getFindBar()->setLookAndFeel(&interfaceLook);
    const juce::Image picture = f.createComponentSnapshot(f.getLocalBounds(), true, 1.0f);
    f.getFindBar()->setLookAndFeel(nullptr);
    struct Place {
        const char *name;
        juce::Component *component;
        juce::Colour colour;
    };
    const Place places[] = {
        {"find bar", f.getFindBar(), juce::Colour::fromFloatRGBA(0.6f, 0.2f, 0.4f, 1.0f)},
        {"left toolbar", f.getToolbar(2), juce::Colour::fromFloatRGBA(0.2f, 0.4f, 0.6f, 1.0f)},
    };
    for (const Place &at : places) {
        SCOPED_TRACE(at.name);
        // Left of the find bar's search field, between the lines of its tab area.
        const juce::Point<int> corner = f.getLocalPoint(at.component, juce::Point<int>(1, 3));
        // The colours are flat here, so the match can be exact. The find bar is checked inside its
        // tab area and the left toolbar on its plain background.
        EXPECT_EQ(at.colour.getARGB(), picture.getPixelAt(corner.x, corner.y).getARGB());
    }
    // The message bar's gradient starts at its top row; its bottom row is one line.
    const juce::Point<int> barTop = f.getLocalPoint(f.getMessageBar(), juce::Point<int>(1, 0));
    const juce::Colour top = picture.getPixelAt(barTop.x, barTop.y);
    // The gradient is blended and rounded, so a small difference is allowed, unlike for the single
    // line at the bottom.
    EXPECT_NEAR(255, top.getRed(), 1);
    EXPECT_NEAR(242, top.getGreen(), 1);
    EXPECT_NEAR(182, top.getBlue(), 2);
    // Rows count from 0, so the last one is barHeight - 1 below the top.
    const juce::Point<int> barBottom = barTop + juce::Point<int>(0, MessageBarComponent::barHeight - 1);
    EXPECT_EQ(juce::Colour(182, 186, 192).getARGB(), picture.getPixelAt(barBottom.x, barBottom.y).getARGB());
    if (const char *file = std::getenv("ZOL_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
}

// Bad input.

TEST_F(FrameTest, EveryOperationToleratesAMissingViewPatcherAndDrawer)
{
    for (bool withView : {false, true}) {
        SCOPED_TRACE(withView ? "view without patcher" : "no view");
        View view;
        // Built directly and not through make, because the first round needs a frame whose view is
        // null.
        frame = std::make_unique<PatcherFrameComponent>(withView ? view.object() : nullptr);
        PatcherFrameComponent &f = *frame;
        f.setBounds(0, 0, 300, 200);
        // The calls run in sequence on one frame, so each also has to cope with whatever state the
        // earlier ones left. The drawer is closed and the divider used although no drawer was ever
        // opened.
        f.updateMessageBar();
        f.messageBarClicked(nullptr);
        f.messageBarClosed(nullptr);
        f.messageBarLinkClicked(nullptr, nullptr);
        f.closeDrawer();
        f.dividerPressed();
        f.dividerReleased();
        f.finishFrameAnimation();
        f.showFindBar(true, true);
        f.showFindBar(false, false);
        f.updateTabbedComponent();
        f.relayout(0);
        EXPECT_FALSE(f.getMessageBarContainer()->isBarShown());
        // A frame without a view answers null. With a view that has no patcher, it must still give
        // back that view and its canvas.
        EXPECT_EQ(withView ? view.object() : nullptr, f.getCurrentPatcherView());
        EXPECT_EQ(withView ? &view.canvas : nullptr, f.getCurrentPatcherComponent());
        EXPECT_EQ(nullptr, f.findToolbarItem(gensym("zoom")));
        frame.reset();
    }
}

}  // namespace PatcherFrameComponent_test
}  // namespace
