// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit window of a window object on a real display: the cascade of new windows and
   its slots, the title with its dirty mark, the background colour and its opacity, and the
   re-creation of the native window that keeps a maximised, visible window as it was. Pixels
   come from snapshots of the windows; with ZOL_SCREENSHOT_FILE set, a picture of the cascade
   is written there. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/gui/wait_for.h"
#include "support/held_theme_colour.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/frames/peerfullscreen.h"

namespace {
namespace ZolTopLevelWindow_test {

using namespace window_owner;
using Lines = std::vector<std::string>;

// Adds nothing to WindowTest; it gives these tests a suite name of their own. The macros below
// need it as the fixture class, and open(), close() and the list of windows reach the tests
// through it or the window_owner namespace.
class TopLevelWindow : public WindowTest {};

// The slots show only through positions: a window placed at an earlier window's offset has taken
// that window's slot. So the test frees slots in three different ways (moving, hiding, closing)
// and reads off where the next window lands.
TEST_F(TopLevelWindow, NewWindowsAtTheOriginCascadeAndGiveTheirSlotBack)
{
    Owner a, b, c, d, e;
    juce::Point<int> origin = mainArea().getPosition();
    t_object *first = open(a);
    t_object *second = open(b);
    t_object *third = open(c);
    ASSERT_NE(nullptr, third);
    struct Case {
        const char *name;
        t_object *window;
        juce::Point<int> at;
    };
    // Each slot lies 25 further right and 25 further down than the one before. Counting from 0,
    // slot n puts the content at (25 + 25n, 73 + 25n) from the main area's corner, so slot 2 gives
    // (75, 123).
    const Case placed[] = {{"first", first, {25, 73}},
                           {"second", second, {50, 98}},
                           {"third", third, {75, 123}}};
    for (const Case &p : placed) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(origin + p.at, contentOf(p.window).getPosition());
        EXPECT_EQ(200, contentOf(p.window).getWidth());
    }
    // Moving the second frees its slot: the next window takes it.
    component_of(second)->setTopLeftPosition(400, 300);
    // Slots 0 and 2 are still held here, so landing at (50, 98) shows that the gap is filled
    // before a new slot 3 is begun.
    t_object *fourth = open(d);
    EXPECT_EQ(origin + juce::Point<int>(50, 98), contentOf(fourth).getPosition());
    // Hiding the first frees its slot; freeing the third frees the last taken one.
    object_method(first, gensym("invis"));
    close(third);
    // Slots 0 and 2 are free now, while the fourth window holds slot 1. The lowest free slot wins,
    // so this window goes to (25, 73).
    t_object *fifth = open(e);
    EXPECT_EQ(origin + juce::Point<int>(25, 73), contentOf(fifth).getPosition());
    Owner f;
    // The search has to step over slots 0 and 1, both held, and ends at slot 2, the one that
    // closing the third window gave back.
    t_object *sixth = open(f);
    EXPECT_EQ(origin + juce::Point<int>(75, 123), contentOf(sixth).getPosition());
}

// A position other than the origin in windowrect counts as the owner's own choice and is used as
// it is, with no cascade offset added. windowrect holds x, y, width and height, in that order.
TEST_F(TopLevelWindow, AWindowAwayFromTheOriginKeepsItsPlaceAndTakesNoSlot)
{
    Owner placed, next;
    placed->windowrect[0] = 300;
    placed->windowrect[1] = 220;
    placed->windowrect[2] = 150;
    placed->windowrect[3] = 90;
    t_object *w = open(placed);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(juce::Rectangle<int>(300, 220, 150, 90), contentOf(w));
    // 127 is what the window reports when it holds no slot; the slots that are handed out count up
    // from 0.
    EXPECT_EQ(127, component_of(w)->getCascadeSlot());
    // The next window at the origin still gets the first cascade position, so the placed window
    // has not used up a slot unnoticed.
    t_object *cascaded = open(next);
    EXPECT_EQ(mainArea().getPosition() + juce::Point<int>(25, 73),
              contentOf(cascaded).getPosition());
}

// The window's name is built from two attributes of the owner, and a change of either must give
// the right name. Each case therefore changes them step by step and checks the name after every
// step.
TEST_F(TopLevelWindow, TheTitleFollowsTheOwnerWithItsDirtyMark)
{
    struct Step {
        const char *title;  // null: unchanged
        int dirty;          // -1: unchanged
        const char *want;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // The name must be rebuilt from the title, not patched. A rename while dirty has to put the
    // mark on again ("b" gives "b*"), and cleaning may drop only the mark at the end: "x*y*"
    // becomes "x*y", keeping the star that belongs to the title.
    const Case cases[] = {
        {"a clean title", {{"a", 0, "a"}}},
        {"made dirty", {{"a", 0, "a"}, {nullptr, 1, "a*"}}},
        {"renamed while dirty", {{"a", 1, "a*"}, {"b", -1, "b*"}}},
        {"cleaned: the last mark goes", {{"x*y", 1, "x*y*"}, {nullptr, 0, "x*y"}}},
        {"dirty and clean again", {{"t", 1, "t*"}, {nullptr, 0, "t"}, {nullptr, 1, "t*"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner and window for each case, so that no title or dirty state carries over from
        // the case before.
        Owner owner;
        t_object *w = open(owner);
        ASSERT_NE(nullptr, w);
        for (const Step &s : c.steps) {
            // The title is set before the dirty flag, so a step that has both, such as {"x*y", 1},
            // goes through the clean name first and is checked only once both are in.
            if (s.title) object_attr_setsym(owner.object(), gensym("title"), gensym(s.title));
            if (s.dirty >= 0) object_attr_setchar(owner.object(), gensym("dirty"), s.dirty);
            EXPECT_EQ(juce::String(s.want), component_of(w)->getName());
        }
        close(w);
    }
}

// With false the owner is made without the title, dirty and background state the window would
// read. The window must then fall back to an empty name and opaque white rather than fail.
TEST_F(TopLevelWindow, AnOwnerWithoutDocumentStateGivesAnEmptyCleanWhiteWindow)
{
    Owner bare(false);
    t_object *w = open(bare);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    EXPECT_EQ(juce::String(), c->getName());
    EXPECT_EQ(juce::Colours::white, c->getBackgroundColour());
    EXPECT_TRUE(c->isOpaque());
}

// Without a background of the owner's, the window's is the theme's and follows a change.
TEST_F(TopLevelWindow, AnOwnersMissingBackgroundIsTheThemesAndFollowsIt)
{
    // The owner must have no background of its own here, or the theme's colour would not be used.
    Owner bare(false);
    t_object *w = open(bare);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    {
        // The block limits how long the colour is held: when held goes out of scope the theme gets
        // its former colour back, and the check after the block relies on that.
        HeldThemeColour held("toplevel_background");
        held.set(juce::Colour(0xFF205080u));
        // The check polls, because the new theme colour need not have reached the window by the
        // time set() returns.
        EXPECT_TRUE(gui_wait::waitFor(
            [&] { return c->getBackgroundColour() == juce::Colour(0xFF205080u); }));
    }
    EXPECT_TRUE(gui_wait::waitFor([&] { return c->getBackgroundColour() == juce::Colours::white; }));
    EXPECT_TRUE(c->isOpaque());
    close(w);
}

// Two things decide the opacity: the alpha of the owner's bgcolor and whether there is a title
// bar. With a title bar the alpha is ignored and the window is opaque. Since a native window is
// made either opaque or not, a switch between the two shows up as a re-creation.
TEST_F(TopLevelWindow, HalfTransparentOnlyWithoutTitleBar)
{
    // Must exist before the question below, as the answer depends on whether a compositor is
    // running.
    StandInCompositor compositor;
    if (!juce::Desktop::canUseSemiTransparentWindows())
        GTEST_SKIP() << "the display has no transparent windows";
    Owner owner;
    owner->bgcolor[0] = 0.2;
    owner->bgcolor[1] = 0.4;
    owner->bgcolor[2] = 0.6;
    // An alpha of 0.5 becomes 128 in the 8-bit colour: 0.5 * 255 = 127.5, rounded up.
    owner->bgcolor[3] = 0.5;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    struct Case {
        const char *name;
        int titlebar;
        bool opaque;
        uint8_t alpha;
        size_t recreations;
    };
    // The cases run in order on one window, each starting from the state the last one left. The
    // first changes nothing (-1) and checks the window as it was made; the other two each cross
    // between opaque and transparent, so each costs one re-creation.
    const Case cases[] = {
        {"with its title bar, as made", -1, true, 255, 0},
        {"title bar off", 0, false, 128, 1},
        {"title bar on again", 1, true, 255, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Empties the record, so that the counts below cover this case alone.
        owner.take();
        if (k.titlebar >= 0) object_attr_setlong(w, gensym("hastitlebar"), k.titlebar);
        EXPECT_EQ(k.opaque, c->isOpaque());
        EXPECT_EQ(k.alpha, c->getBackgroundColour().getAlpha());
        EXPECT_EQ(k.recreations, owner.count("recreate_invis"));
        EXPECT_EQ(k.recreations, owner.count("recreate_vis"));
    }
    // A colour of the same opacity is only set; another opacity makes the window anew.
    owner.take();
    // The title bar is on again after the last case, so the window is opaque already. Going to an
    // alpha of 1.0 leaves it opaque, and the owner must hear of no re-creation.
    double opaque[4] = {0.0, 0.0, 0.0, 1.0};
    object_attr_setdouble_array(owner.object(), gensym("bgcolor"), 4, opaque);
    EXPECT_EQ(Lines{}, owner.take());
    EXPECT_EQ(juce::Colours::black, c->getBackgroundColour());
    object_attr_setlong(w, gensym("hastitlebar"), 0);
    // Drops whatever the title bar change recorded, so that the next check sees only the effect of
    // the colour.
    owner.take();
    double clear[4] = {0.0, 0.0, 0.0, 0.25};
    object_attr_setdouble_array(owner.object(), gensym("bgcolor"), 4, clear);
    // Without a title bar the alpha counts: going from 1.0 to 0.25 turns an opaque window into a
    // transparent one, which takes a new native window.
    EXPECT_EQ((Lines{"recreate_invis", "recreate_vis"}), owner.take());
    EXPECT_FALSE(c->isOpaque());
}

TEST_F(TopLevelWindow, AMaximisedVisibleWindowComesBackAsItWas)
{
    // Declared before the owner so that it is destroyed after it; the owner holds only a plain
    // pointer to the frame.
    juce::Component frame;
    Owner owner;
    owner->frame = &frame;
    owner->windowrect[0] = 120;
    owner->windowrect[1] = 140;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    object_method(w, gensym("vis"));
    c->setFullScreen(true);
    ASSERT_TRUE(c->isFullScreen());
    juce::Rectangle<int> before = c->getBounds();
    // The number of native windows made so far. The component stays the same object through a
    // re-creation, so this count is what tells a new native window from a kept one.
    int made = c->getNativeWindowsMade();
    owner.take();
    // The minimise button is part of the native window's style, so changing it forces a
    // re-creation while the window is maximised and visible.
    object_attr_setlong(w, gensym("hasminimize"), 0);
    EXPECT_EQ((Lines{"recreate_invis", "recreate_vis"}), owner.take());
    // Exactly one more: putting the visible and maximised states back must not make a further
    // native window.
    EXPECT_EQ(made + 1, c->getNativeWindowsMade());
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(c->isOnDesktop());
    EXPECT_TRUE(c->isFullScreen());
    EXPECT_EQ(before, c->getBounds());
    // The content is the very same component, carried over and not built again.
    EXPECT_EQ(&frame, c->getContentComponent());
    // Restored, it goes back to where it was before it was maximised.
    c->setFullScreen(false);
    // The position from before maximising must survive the re-creation too; otherwise the window
    // would restore to its maximised bounds or to some default place.
    EXPECT_EQ(juce::Point<int>(120, 140), contentOf(w).getPosition());
}

// This window never gets "vis", so it is hidden from the start. It still has a native window on
// the desktop, and a style change replaces that without showing it.
TEST_F(TopLevelWindow, AHiddenWindowStaysHiddenWhenMadeAnew)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    object_attr_setlong(w, gensym("floating"), 1);
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(c->isOnDesktop());
    EXPECT_TRUE(ZolTopLevelWindow::isFloating(c));
    EXPECT_FALSE(ZolTopLevelWindow::isFloating(nullptr));
    // Setting it again to what it is changes nothing.
    owner.take();
    object_attr_setlong(w, gensym("floating"), 1);
    EXPECT_EQ(Lines{}, owner.take());
}

// Each attribute drives one bit of the style flags. The bit is checked before, during and after,
// so that one which is stuck on or never set is caught either way.
TEST_F(TopLevelWindow, TheStyleFlagsCarryTheWindowsOwnBits)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    struct Case {
        const char *attribute;
        int bit;
    };
    const Case cases[] = {{"floating", 0x800}, {"ishud", 0x2000}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.attribute);
        EXPECT_EQ(0, c->getDesktopWindowStyleFlags() & k.bit);
        object_attr_setlong(w, gensym(k.attribute), 1);
        EXPECT_EQ(k.bit, c->getDesktopWindowStyleFlags() & k.bit);
        EXPECT_EQ(1, object_attr_getlong(w, gensym(k.attribute)));
        // Switched off again before the next attribute is tried, so that each bit is tested with
        // the other attribute off.
        object_attr_setlong(w, gensym(k.attribute), 0);
        EXPECT_EQ(0, c->getDesktopWindowStyleFlags() & k.bit);
    }
    object_attr_setlong(w, gensym("hastitlebar"), 0);
    // This bit has the opposite sense to the attribute: it is set while the title bar is missing
    // and clear while there is one.
    EXPECT_EQ(0x1000, c->getDesktopWindowStyleFlags() & 0x1000);
    EXPECT_EQ(0, c->getTitleBarHeight());
    object_attr_setlong(w, gensym("hastitlebar"), 1);
    EXPECT_EQ(0, c->getDesktopWindowStyleFlags() & 0x1000);
    EXPECT_TRUE(c->isUsingNativeTitleBar());
}

// Entering and leaving both make the native window anew. The owner hears of the mode change
// between the two halves, after the old window has gone and before the new one is shown, so the
// order of the lines matters as much as their content.
TEST_F(TopLevelWindow, FullScreenIsTheWindowsOwnModeAndTellsTheOwner)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    owner.take();
    // The flag travels as a pointer-sized argument: 1 enters full screen, and the null further
    // down is 0 and leaves it.
    object_method(w, gensym("fullscreen"), reinterpret_cast<void *>(1));
    EXPECT_EQ(1, object_attr_getlong(w, gensym("fullscreen")));
    // While full screen is on, "zoomed" reads as set too, although nothing here sets it directly.
    EXPECT_EQ(1, object_attr_getlong(w, gensym("zoomed")));
    EXPECT_TRUE(c->peerStateTest());
    EXPECT_EQ((Lines{"recreate_invis", "fullscreen_entered", "recreate_vis"}), owner.take());
    object_method(w, gensym("fullscreen"), nullptr);
    EXPECT_EQ(0, object_attr_getlong(w, gensym("fullscreen")));
    EXPECT_FALSE(c->peerStateTest());
    EXPECT_EQ((Lines{"recreate_invis", "fullscreen_exited", "recreate_vis"}), owner.take());
}

// The answer comes from the application object's attribute and not from the window's own state, so
// setting that attribute is enough to change it, and neither window has to be shown.
TEST_F(TopLevelWindow, ActiveNonFloatingIsTheApplicationsChoice)
{
    Owner owner, other;
    t_object *w = open(owner);
    t_object *elsewhere = open(other);
    ASSERT_NE(nullptr, elsewhere);
    // The application object is found through the symbol "zol", whose s_thing points to it.
    t_object *app = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, app);
    // The application object outlives this test, so its old value is kept and put back at the end.
    // The checks in between are EXPECTs, which do not leave the test on failure, so the last line
    // is still reached.
    t_object *saved = static_cast<t_object *>(
        object_attr_getobj(app, gensym("activenonfloatingwindow")));
    struct Case {
        const char *name;
        t_object *active;
        bool want;
    };
    const Case cases[] = {{"this window", w, true}, {"another window", elsewhere, false},
                          {"none", nullptr, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        object_attr_setobj(app, gensym("activenonfloatingwindow"), k.active);
        EXPECT_EQ(k.want, ZolTopLevelWindow::isActiveNonFloating(component_of(w)));
    }
    EXPECT_FALSE(ZolTopLevelWindow::isActiveNonFloating(nullptr));
    object_attr_setobj(app, gensym("activenonfloatingwindow"), saved);
}

// The two conversions must undo each other, both when the system draws the title bar and when the
// toolkit draws it inside the window's own bounds.
TEST_F(TopLevelWindow, ContentAndWindowBoundsConvertBothWays)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    const juce::Rectangle<int> content(100, 120, 300, 200);
    // With the native title bar, nothing of the window lies above the content.
    EXPECT_EQ(content, c->getWindowBoundsForContent(content));
    EXPECT_EQ(content, c->getContentBounds(c->getWindowBoundsForContent(content)));
    // The toolkit's own title bar, as without a native one, sits above the content.
    c->setUsingNativeTitleBar(false);
    // JUCE limits its title bar to what the window's height allows, so the window is given ample
    // room before the bar is measured.
    c->setSize(400, 300);
    int bar = c->getTitleBarHeight();
    ASSERT_GT(bar, 0);
    // withTop moves the top edge and keeps the bottom. With a bar of 26, say, the content (100,
    // 120, 300, 200) needs a window of (100, 94, 300, 226); both end at 320.
    EXPECT_EQ(content.withTop(content.getY() - bar), c->getWindowBoundsForContent(content));
    EXPECT_EQ(content, c->getContentBounds(c->getWindowBoundsForContent(content)));
    // Never a negative height.
    EXPECT_EQ(0, c->getContentBounds({0, 0, 50, 3}).getHeight());
}

// Opening and freeing many windows leaves nothing on the desktop.
TEST_F(TopLevelWindow, AHundredWindowsLeaveTheDesktopAsTheyFoundIt)
{
    // Taken as a difference, since other components may be on the desktop already.
    int before = juce::Desktop::getInstance().getNumComponents();
    std::vector<Owner> owners(100);
    for (Owner &o : owners) ASSERT_NE(nullptr, open(o));
    EXPECT_EQ(before + 100, juce::Desktop::getInstance().getNumComponents());
    // Loops over a copy of the list, so that closing a window may change the list itself without
    // upsetting the loop.
    for (t_object *w : std::vector<t_object *>(windows)) close(w);
    EXPECT_EQ(before, juce::Desktop::getInstance().getNumComponents());
}

// A frame filled with one colour, as an owner's frame component shows it.
class FilledFrame : public juce::Component {
public:
    explicit FilledFrame(juce::Colour colour) : colour(colour) {}
    void paint(juce::Graphics &g) override { g.fillAll(colour); }

private:
    juce::Colour colour;
};

// Snapshots are used for the pixel checks because they draw the component itself, whatever else
// covers it on the display. The part after the environment check only writes a picture for a
// person to look at.
TEST_F(TopLevelWindow, EachWindowShowsItsOwnersFrame)
{
    struct Case {
        const char *name;
        juce::Colour colour;
    };
    const Case cases[] = {{"red", juce::Colour(0xffc03030)},
                          {"green", juce::Colour(0xff30a040)},
                          {"blue", juce::Colour(0xff3050c0)}};
    // The owners keep plain pointers to the frames. Holding each frame by unique_ptr keeps its
    // address fixed while the vector grows, and declaring the frames first means they are
    // destroyed after the owners.
    std::vector<std::unique_ptr<FilledFrame>> frames;
    std::vector<std::unique_ptr<Owner>> owners;
    std::vector<t_object *> shown;
    for (const Case &k : cases) {
        frames.push_back(std::make_unique<FilledFrame>(k.colour));
        owners.push_back(std::make_unique<Owner>());
        (*owners.back())->frame = frames.back().get();
        (*owners.back())->windowrect[2] = 260;
        (*owners.back())->windowrect[3] = 180;
        // windowrect has a size but no position, so the three windows cascade from the origin.
        shown.push_back(open(*owners.back()));
        ASSERT_NE(nullptr, shown.back());
        object_method(shown.back(), gensym("vis"));
    }
    // A title-less window of half transparent white over them.
    StandInCompositor compositor;
    FilledFrame glass(juce::Colours::white.withAlpha(0.5f));
    Owner clear;
    clear->frame = &glass;
    clear->windowrect[0] = 160;
    clear->windowrect[1] = 160;
    clear->windowrect[2] = 200;
    clear->windowrect[3] = 120;
    clear->bgcolor[3] = 0.5;
    t_object *top = open(clear);
    ASSERT_NE(nullptr, top);
    // Only without its title bar may the window be transparent; with it, the 0.5 in bgcolor would
    // have no effect.
    object_attr_setlong(top, gensym("hastitlebar"), 0);
    object_method(top, gensym("vis"));

    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ZolTopLevelWindow *c = component_of(shown[i]);
        juce::Image snapshot = c->createComponentSnapshot(c->getLocalBounds());
        // (130, 90) is half of the 260 by 180 given above.
        EXPECT_EQ(cases[i].colour, snapshot.getPixelAt(130, 90));  // the middle
        // A pixel this near the edge has the frame's colour only if the window draws no border or
        // title bar of its own over the content.
        EXPECT_EQ(cases[i].colour, snapshot.getPixelAt(2, 2));     // the top-left corner
    }
    ZolTopLevelWindow *glassWindow = component_of(top);
    EXPECT_EQ(juce::Rectangle<int>(160, 160, 200, 120), contentOf(top));
    juce::Image see = glassWindow->createComponentSnapshot(glassWindow->getLocalBounds());
    // Half transparent white over a half transparent background must leave some transparency in
    // the picture; an opaque window would give 255.
    EXPECT_LT(see.getPixelAt(100, 60).getAlpha(), 255);

    const char *file = std::getenv("ZOL_SCREENSHOT_FILE");
    if (!file) return;
    // The desktop as a person would see it: each window's snapshot laid over it at its place.
    juce::Image screen(juce::Image::ARGB, 640, 420, true);
    screen.clear(screen.getBounds(), juce::Colour(0xff404448));
    std::vector<t_object *> all = shown;
    // The glass goes last, because each snapshot is blended over what is already there and it has
    // to tint the windows below it.
    all.push_back(top);
    for (t_object *w : all) {
        ZolTopLevelWindow *c = component_of(w);
        juce::Image snapshot = c->createComponentSnapshot(c->getLocalBounds());
        // Positions on the display are turned into positions in the picture, whose corner stands
        // for the main area's corner.
        juce::Point<int> at = c->getScreenPosition() - mainArea().getPosition();
        // Blends pixel by pixel, so that the glass mixes with the colours under it. Pixels beyond
        // the 640 by 420 picture are skipped.
        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
                if (screen.getBounds().contains(at.x + x, at.y + y))
                    screen.setPixelAt(at.x + x, at.y + y,
                                      screen.getPixelAt(at.x + x, at.y + y)
                                          .overlaidWith(snapshot.getPixelAt(x, y)));
    }
    juce::File out(file);
    // A FileOutputStream on an existing file writes on from its end, so an old picture has to go
    // first or the new one would land behind it.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(screen, stream));
}

// Any component shown in a window of ours reaches the window's own full screen; a component in
// a plain toolkit window reaches the toolkit's; one in no window reaches nothing.
TEST_F(TopLevelWindow, APeerFullScreenFromAComponentIsItsWindowsOwn)
{
    Owner owner;
    t_object *w = open(owner);
    ASSERT_NE(nullptr, w);
    ZolTopLevelWindow *c = component_of(w);
    juce::Component inside;
    inside.setBounds(0, 0, 10, 10);
    // Named through juce::Component because ResizableWindow has its own version of this call,
    // which objects to children added directly to the window.
    c->juce::Component::addAndMakeVisible(inside);  // beside the window's content
    // The call gets only the inner component and must find the window by going up through its
    // parents.
    jwind_setpeerfullscreen(&inside, true);
    EXPECT_TRUE(c->isNativeFullScreen());
    // The window itself is accepted as well, and leaves the mode that its child entered.
    jwind_setpeerfullscreen(c, false);
    EXPECT_FALSE(c->isNativeFullScreen());
    c->removeChildComponent(&inside);

    juce::Component loose;
    jwind_setpeerfullscreen(&loose, true);  // no window: nothing
    jwind_setpeerfullscreen(nullptr, true);
    // Checks that a call with no window to act on has not fallen back to some other open window.
    EXPECT_FALSE(c->isNativeFullScreen());
    close(w);
}

}  // namespace ZolTopLevelWindow_test
}  // namespace
