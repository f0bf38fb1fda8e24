// SPDX-License-Identifier: GPL-3.0-or-later
/* Desktop windows: showing and hiding at once or by fades driven tick by tick on a clock the
   test moves, bounds in and out, the owner's hit test, paint (with its context and the fade's
   opacity, read back from a snapshot) and mouse messages with window points and modifier
   bits. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/desktop/DesktopUIComponent.h"
#include "graphics/desktop/ui_clock.h"
#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/test_class.h"
#include "tests/support/gui/window_manager_connection.h"
#include "zol_jdesktopui.h"
#include "zol_jgraphics.h"

namespace {
namespace jdesktopui_test {

// Drives a desktop window through the jdesktopui calls and checks it from two sides: the state of
// its component and what its owner object was sent. The fixture starts the toolkit and a clock
// that reads now_ms; make() then allocates an owner of one of two classes, gives it the fixture's
// list and opens a window on it. The owner's methods write into that list or into
// context_in_paint, which the tests compare afterwards. A fade test first advances now_ms and then
// calls tick(), since opacity follows the clock. The window is destroyed before its owner, and
// both before the toolkit.
struct Owner {
    // Stays first, so that one pointer from object_alloc serves as both the Owner and its
    // t_object.
    t_object ob;
    // Not owned: make() points it at the fixture's list before the window exists, because the
    // mouse methods use it without a check.
    std::vector<std::string> *heard;
    // Keeps its value after the paint has ended, so the tests only compare it with null and do not
    // draw with it.
    t_jgraphics *context_in_paint;
};

// The casts cut towards zero, which loses nothing here as the tests send whole coordinates: {70,
// 2} gives "70,2".
std::string point_text(t_pt pt)
{
    return std::to_string(static_cast<int>(pt.x)) + "," + std::to_string(static_cast<int>(pt.y));
}

// Fills only a 20 by 20 square in opaque red, so a snapshot has painted pixels, such as (5, 5),
// and untouched ones, such as (40, 5), to compare.
void owner_paint(Owner *x, t_jdesktopui *window) noexcept
{
    x->context_in_paint = jdesktopui_get_jgraphics(window);
    jgraphics_set_source_rgba(x->context_in_paint, 1.0, 0.0, 0.0, 1.0);
    jgraphics_rectangle(x->context_in_paint, 0.0, 0.0, 20.0, 20.0);
    jgraphics_fill(x->context_in_paint);
}

// Splits the window at x = 10 and ignores y, so the answer differs from a plain bounds test: 30
// lies inside the 60 wide window but counts as outside.
t_atom_long owner_hittest(Owner *, t_jdesktopui *, t_atom_long x, t_atom_long) noexcept
{
    return x < 10;
}

// One body serves seven messages, with Which as the index into names. The order of names must
// match the numbers used in full_owner_class(): owner_mouse<3> is bound to "mousedown" and so has
// to record "down".
template <int Which>
void owner_mouse(Owner *x, t_jdesktopui *, t_pt pt, t_atom_long modifiers) noexcept
{
    static const char *names[] = {"move", "enter", "leave", "down", "drag", "up", "double"};
    x->heard->push_back(std::string(names[Which]) + " " + point_text(pt) + " " +
                        std::to_string(modifiers));
}

void owner_wheel(Owner *x, t_jdesktopui *, t_pt pt, t_atom_long modifiers, double dx,
                 double dy) noexcept
{
    // The deltas are logged as whole tenths, cut towards zero: 0.5 becomes 5, and -0.25 becomes
    // -2.5 and then -2.
    x->heard->push_back("wheel " + point_text(pt) + " " + std::to_string(modifiers) + " " +
                        std::to_string(static_cast<int>(dx * 10)) + " " +
                        std::to_string(static_cast<int>(dy * 10)));
}

// The static makes the class on the first call and hands the same one to later tests, so its name
// is registered once.
t_class *full_owner_class()
{
    static t_class *c = test_class_new("tst_desktopui_owner", sizeof(Owner), [](t_class *k) {
        class_addmethod(k, as_method(owner_paint), "paint", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_hittest), "hittest", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_mouse<0>), "mousemove", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_mouse<1>), "mouseenter", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_mouse<2>), "mouseleave", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_mouse<3>), "mousedown", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_mouse<4>), "mousedrag", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_mouse<5>), "mouseup", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_mouse<6>), "mousedoubleclick", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_wheel), "mousewheel", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Has no methods at all, to exercise what the window does when its owner does not answer. It still
// uses the size of Owner, because make() writes the heard field whatever the class.
t_class *bare_owner_class()
{
    static t_class *c = test_class_new("tst_desktopui_bare_owner", sizeof(Owner));
    return c;
}

// Moves only when a test changes it, so fade opacities can be worked out exactly instead of
// depending on how fast the machine runs.
juce::uint32 now_ms = 0;
juce::uint32 test_clock()
{
    return now_ms;
}

class DesktopWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // DISPLAY is tested first, so made() is not called without one. Both checks come before
        // the toolkit starts, since starting it needs the display.
        if (!std::getenv("DISPLAY") || !window_manager_connection::made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "no display";
        // Set again for each test, so time added by an earlier one does not carry over.
        now_ms = 100000;
        uiClock.emplace(test_clock);
    }
    // Also runs when SetUp() skipped the test. Then window and owner are still null, which
    // jdesktopui_destroy() accepts and the check on owner covers.
    void TearDown() override
    {
        // The window goes first because it was made with a pointer to the owner.
        jdesktopui_destroy(window);
        if (owner) object_free(owner);
        uiClock.reset();
    }
    // The default corner has fractions on purpose: 40.4 rounds down to 40, and 50.5 is the half
    // that goes up to 51.
    void make(t_class *c, t_rect rect = {40.4, 50.5, 60.0, 30.0})
    {
        owner = static_cast<Owner *>(object_alloc(c));
        owner->heard = &heard;
        window = jdesktopui_new(&owner->ob, 7, &rect);
        ASSERT_NE(nullptr, window);
    }
    // Looked up from window on each call, so it is for use after make().
    DesktopUIComponent *component() { return jdesktopui_component(window); }
    // Ticks until the timer stops (at most 100), moving the clock one period each time.
    int tick_to_end()
    {
        int ticks = 0;
        // The limit turns a fade that never stops into a wrong count or a failed check rather than
        // a hang.
        while (component()->isTicking() && ticks < 100) {
            now_ms += DesktopUIComponent::fadeTickMs;
            component()->tick();
            ++ticks;
        }
        return ticks;
    }

    // Members are destroyed in reverse order of declaration, so being first keeps the toolkit
    // alive until the others are gone.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // last to go
    Owner *owner = nullptr;
    t_jdesktopui *window = nullptr;
    std::vector<std::string> heard;
    std::optional<ui_clock::ScopedOverride> uiClock;
};

TEST_F(DesktopWindow, MadeHiddenOnTheDesktopWithRoundedBounds)
{
    make(full_owner_class());
    EXPECT_FALSE(component()->isVisible());
    EXPECT_TRUE(component()->isOnDesktop());
    EXPECT_FALSE(component()->isOpaque());
    EXPECT_EQ(7, component()->getStyle());
    // Starts at -1 so that a field jdesktopui_getrect() left unwritten would fail the checks
    // below.
    t_rect r{-1, -1, -1, -1};
    jdesktopui_getrect(window, &r);
    EXPECT_EQ(40.0, r.x);
    EXPECT_EQ(51.0, r.y);  // a half goes up
    EXPECT_EQ(60.0, r.width);
    EXPECT_EQ(30.0, r.height);
    auto *peer = component()->getPeer();
    ASSERT_NE(nullptr, peer);
    EXPECT_NE(0, peer->getStyleFlags() & juce::ComponentPeer::windowIgnoresKeyPresses);
    EXPECT_NE(0, peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary);
}

TEST_F(DesktopWindow, BoundsCalls)
{
    make(full_owner_class());
    struct Case {
        const char *name;
        void (*act)(t_jdesktopui *);
        t_rect want;
    };
    // The cases run in order on one window, and the second builds on the first: setrect leaves a
    // size of 11 by 20 (10.6 rounds up), which setposition must keep while moving to 8, -3 from
    // 7.5, -3.2.
    const Case cases[] = {
        {"setrect",
         [](t_jdesktopui *w) {
             t_rect r{1.5, 2.4, 10.6, 20.0};
             jdesktopui_setrect(w, &r);
         },
         {2, 2, 11, 20}},
        {"setposition keeps the size",
         [](t_jdesktopui *w) { jdesktopui_setposition(w, t_pt{7.5, -3.2}); }, {8, -3, 11, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act(window);
        t_rect r{};
        jdesktopui_getrect(window, &r);
        EXPECT_EQ(c.want.x, r.x);
        EXPECT_EQ(c.want.y, r.y);
        EXPECT_EQ(c.want.width, r.width);
        EXPECT_EQ(c.want.height, r.height);
    }
}

TEST_F(DesktopWindow, AlwaysOnTopFollowsTheFlag)
{
    make(full_owner_class());
    // The 7 shows that any nonzero flag counts as on, and the 0 between the two shows that the
    // flag is cleared again.
    for (int32_t flag : {1, 0, 7}) {
        SCOPED_TRACE(flag);
        jdesktopui_setalwaysontop(window, flag);
        EXPECT_EQ(flag != 0, component()->isAlwaysOnTop());
    }
}

TEST_F(DesktopWindow, RedrawsPaintThroughTheOwner)
{
    make(full_owner_class());
    // Painting happens when the toolkit gets to it: wait for the owner's paint.
    auto painted = [&] {
        // Uses the toolkit's real time, not now_ms, which would stand still in this loop and never
        // reach the limit.
        const juce::uint32 give_up = juce::Time::getMillisecondCounter() + 5000;
        while (!owner->context_in_paint && juce::Time::getMillisecondCounter() < give_up)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        const bool was = owner->context_in_paint != nullptr;
        // Cleared so that the next call waits for a new paint instead of seeing this one.
        owner->context_in_paint = nullptr;
        return was;
    };
    jdesktopui_setvisible(window, 1);
    EXPECT_TRUE(painted());
    t_rect part{0.4, 0.4, 10, 10};
    jdesktopui_redrawrect(window, &part);
    EXPECT_TRUE(painted());
    jdesktopui_redraw(window);
    EXPECT_TRUE(painted());
}

TEST_F(DesktopWindow, NullWindowIsIgnoredAndReadsZeros)
{
    // Filled with nonzero values, so the zeros read below must have been written by the call.
    t_rect r{5, 6, 7, 8};
    jdesktopui_getrect(nullptr, &r);
    EXPECT_EQ(0.0, r.x);
    EXPECT_EQ(0.0, r.y);
    EXPECT_EQ(0.0, r.width);
    EXPECT_EQ(0.0, r.height);
    jdesktopui_setvisible(nullptr, 1);
    jdesktopui_setrect(nullptr, &r);
    jdesktopui_setposition(nullptr, t_pt{1, 1});
    jdesktopui_setfadetimes(nullptr, 1, 1);
    jdesktopui_setalwaysontop(nullptr, 1);
    jdesktopui_redraw(nullptr);
    jdesktopui_redrawrect(nullptr, &r);
    jdesktopui_destroy(nullptr);
    EXPECT_EQ(nullptr, jdesktopui_get_jgraphics(nullptr));
}

TEST_F(DesktopWindow, WithoutFadeTimesShowsAndHidesAtOnce)
{
    make(full_owner_class());
    jdesktopui_setvisible(window, 1);
    EXPECT_TRUE(component()->isVisible());
    EXPECT_FALSE(component()->isTicking());
    jdesktopui_setvisible(window, 0);
    EXPECT_FALSE(component()->isVisible());
    EXPECT_FALSE(component()->isTicking());
}

// 330 ms is ten tick periods: the first tick brings opacity to 0.1, and nine more reach exactly 1,
// where ticking stops.
TEST_F(DesktopWindow, FadeInReachesFullOpacityInAboutTenTicksThenStops)
{
    make(full_owner_class());
    jdesktopui_setfadetimes(window, 330, 0);
    jdesktopui_setvisible(window, 1);
    EXPECT_TRUE(component()->isVisible());
    EXPECT_EQ(0.0f, component()->getAlpha());
    EXPECT_TRUE(component()->isFadingIn());
    now_ms += DesktopUIComponent::fadeTickMs;
    component()->tick();
    EXPECT_NEAR(0.1, component()->getAlpha(), 1e-6);
    EXPECT_EQ(9, tick_to_end());
    EXPECT_EQ(1.0f, component()->getAlpha());
    EXPECT_FALSE(component()->isTicking());
    // Showing again at full opacity does nothing.
    jdesktopui_setvisible(window, 1);
    EXPECT_FALSE(component()->isTicking());
    EXPECT_EQ(1.0f, component()->getAlpha());
}

TEST_F(DesktopWindow, HidingHalfwayThroughAFadeInFadesOutFromFullOpacity)
{
    make(full_owner_class());
    jdesktopui_setfadetimes(window, 330, 200);
    jdesktopui_setvisible(window, 1);
    // Half of 330 ms, so one late tick lands at 0.5: opacity comes from elapsed time, not from the
    // number of ticks.
    now_ms += 165;
    component()->tick();
    EXPECT_NEAR(0.5, component()->getAlpha(), 1e-6);
    jdesktopui_setvisible(window, 0);
    EXPECT_FALSE(component()->isFadingIn());
    // The clock has not moved since the hide, so this tick shows where the fade out starts: at 1,
    // not at the 0.5 reached so far.
    component()->tick();
    EXPECT_EQ(1.0f, component()->getAlpha());
    now_ms += 100;
    component()->tick();
    EXPECT_NEAR(0.5, component()->getAlpha(), 1e-6);
    // The window stays visible while it fades out and is hidden only when opacity gets to 0.
    EXPECT_TRUE(component()->isVisible());
    EXPECT_GT(tick_to_end(), 0);
    EXPECT_EQ(0.0f, component()->getAlpha());
    EXPECT_FALSE(component()->isVisible());
}

TEST_F(DesktopWindow, ShowingDuringAFadeOutFadesInTheRemainingPart)
{
    make(full_owner_class());
    jdesktopui_setfadetimes(window, 400, 100);
    jdesktopui_setvisible(window, 1);
    now_ms += 400;
    component()->tick();
    jdesktopui_setvisible(window, 0);
    now_ms += 75;
    component()->tick();
    EXPECT_NEAR(0.25, component()->getAlpha(), 1e-6);
    jdesktopui_setvisible(window, 1);  // 0.75 left, so 300 ms
    now_ms += 150;
    component()->tick();
    EXPECT_NEAR(0.625, component()->getAlpha(), 1e-6);
    now_ms += 150;
    component()->tick();
    EXPECT_EQ(1.0f, component()->getAlpha());
}

TEST_F(DesktopWindow, HitTestAsksTheOwnerOrTakesTheWholeRectangle)
{
    struct Case {
        const char *name;
        t_class *(*cls)();
        int x;
        bool want;
    };
    const Case cases[] = {
        {"owner says inside", full_owner_class, 5, true},
        {"owner says outside", full_owner_class, 30, false},
        {"no hittest, left", bare_owner_class, 5, true},
        {"no hittest, right", bare_owner_class, 55, true},
    };
    // Each case needs an owner of its own class, so the window and owner are made and destroyed
    // inside the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(c.cls());
        EXPECT_EQ(c.want, component()->hitTest(c.x, 10));
        jdesktopui_destroy(window);
        // Cleared, like owner below, so that TearDown() does not destroy the last pair a second
        // time.
        window = nullptr;
        object_free(owner);
        owner = nullptr;
    }
}

TEST_F(DesktopWindow, PaintLendsAContextAndFadesThePainting)
{
    make(full_owner_class());
    jdesktopui_setfadetimes(window, 100, 0);
    // There is a context only while the window paints: null here, set inside owner_paint(), and
    // null again after the snapshot.
    EXPECT_EQ(nullptr, jdesktopui_get_jgraphics(window));
    jdesktopui_setvisible(window, 1);
    now_ms += 50;
    component()->tick();
    juce::Image shot = component()->createComponentSnapshot({0, 0, 60, 30}, true, 1.0f);
    EXPECT_NE(nullptr, owner->context_in_paint);
    EXPECT_EQ(nullptr, jdesktopui_get_jgraphics(window));
    juce::Colour painted = shot.getPixelAt(5, 5);
    EXPECT_EQ(0xFF, painted.getRed());
    // Half of 255 is 127.5, and the margin of 2 allows for rounding on the way to the pixel. Red
    // stays at 0xFF because the fade lowers alpha, not the colour.
    EXPECT_NEAR(0x80, painted.getAlpha(), 2);
    EXPECT_EQ(0, shot.getPixelAt(40, 5).getAlpha());  // outside the owner's square
    now_ms += 50;
    component()->tick();
    shot = component()->createComponentSnapshot({0, 0, 60, 30}, true, 1.0f);
    EXPECT_EQ(0xFFFF0000u, shot.getPixelAt(5, 5).getARGB());
}

TEST_F(DesktopWindow, MouseEventsReachTheOwnerWithWindowPointsAndModifiers)
{
    make(full_owner_class());
    DesktopUIComponent *c = component();
    const auto now = juce::Time::getCurrentTime();
    auto event = [&](float x, float y, juce::ModifierKeys mods) {
        return gui_events::still_event(c, {x, y}, mods, 0.0f, now, 1);
    };
    const juce::ModifierKeys none;
    const juce::ModifierKeys shift_left(juce::ModifierKeys::shiftModifier |
                                        juce::ModifierKeys::leftButtonModifier);
    c->mouseMove(event(3, 4, none));
    c->mouseEnter(event(1, 2, none));
    // x = 70 is beyond the 60 wide window, as when the pointer has left it; the point must arrive
    // as it is, not clamped to the edge.
    c->mouseExit(event(70, 2, none));
    c->mouseDown(event(5, 6, shift_left));
    c->mouseDrag(event(7, 8, shift_left));
    c->mouseUp(event(9, 10, juce::ModifierKeys(juce::ModifierKeys::altModifier)));
    c->mouseDoubleClick(event(11, 12, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)));
    juce::MouseWheelDetails wheel{0.5f, -0.25f, false, false, false};
    c->mouseWheelMove(event(13, 14, none), wheel);
    // Shift with the left button gives 18, and alt alone gives 8. Ctrl gives 4, plus 1 on systems
    // where the toolkit treats ctrl as the command key too, so the expected text is worked out at
    // run time.
    const std::vector<std::string> want = {
        "move 3,4 0", "enter 1,2 0", "leave 70,2 0", "down 5,6 18", "drag 7,8 18",
        "up 9,10 8",  "double 11,12 " + std::to_string(juce::ModifierKeys(
                                              juce::ModifierKeys::ctrlModifier).isCommandDown()
                                              ? 5 : 4),
        "wheel 13,14 0 5 -2"};
    EXPECT_EQ(want, heard);
}

TEST_F(DesktopWindow, AnOwnerWithoutMouseMethodsHearsNothing)
{
    make(bare_owner_class());
    DesktopUIComponent *c = component();
    const auto now = juce::Time::getCurrentTime();
    c->mouseDown(gui_events::still_event(c, {1, 1}, {}, 0.0f, now, 1));
    // The owner does have a list to write to, so an empty one means that no method was called.
    EXPECT_TRUE(heard.empty());
}

}  // namespace jdesktopui_test
}  // namespace
