// SPDX-License-Identifier: GPL-3.0-or-later
/* The mouse position and modifier bits the edit controller reads: the toolkit's flags become
   the runtime's bits, the position follows the pointer on a display, and without a toolkit
   the answers are the plain ones. */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "caps_lock_switch.h"
#include "support/gui/wait_for.h"

#include "kernel/object/hooks/view_hooks.h"
#include "ui/patcherview/box/BoxComponentMouseListener.h"
#include "ui/patcherview/canvas/PatcherviewMouseListener.h"
#include "ui/windows/keys/mousekeys_internal.h"

namespace {
namespace mousekeys_test {

TEST(MouseKeys, ToolkitFlagsBecomeModifierBits)
{
    struct Case {
        const char *name;
        int flags;
        int32_t repeat;
        int32_t want;
    };
    using K = juce::ModifierKeys;
    const Case cases[] = {
        {"nothing", 0, 0, 0},
        {"control alone", K::ctrlModifier, 0, 5},
        {"shift and the left button", K::shiftModifier | K::leftButtonModifier, 0, 18},
        {"a right click", K::rightButtonModifier, 0, 160},
        {"alt", K::altModifier, 0, 8},
        {"the middle button", K::middleButtonModifier, 0, 64},
        {"control on a repeated key", K::ctrlModifier, 1, 517},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, jkeyboard_convert_modifiers(juce::ModifierKeys(c.flags), c.repeat));
    }
}

TEST(MouseKeys, ModuleFlagsAreTheToolkitsRawFlags)
{
    using K = juce::ModifierKeys;
    const int flags[] = {0, K::ctrlModifier, K::shiftModifier | K::leftButtonModifier,
                         K::rightButtonModifier, K::altModifier | K::middleButtonModifier};
    for (int f : flags) {
        SCOPED_TRACE(f);
        for (int32_t repeat : {0, 1})
            EXPECT_EQ(jkeyboard_convert_modifiers(juce::ModifierKeys(f), repeat),
                      jkeyboard_convert_modifiers(int32_t(f), repeat));
    }
}

TEST(MouseKeys, WithoutAToolkitNothingIsHeldAndTheMouseIsNowhere)
{
    ASSERT_EQ(nullptr, juce::MessageManager::getInstanceWithoutCreating());
    int32_t x = 7, y = 7;
    EXPECT_EQ(-1, jmouse_getposition_global(&x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(-1, jmouse_getposition_global(nullptr, nullptr));
    double dx = 7, dy = 7;
    EXPECT_EQ(-1, mousekeys_getposition(&dx, &dy));
    EXPECT_EQ(0.0, dx);
    EXPECT_EQ(0.0, dy);
    EXPECT_EQ(0, jkeyboard_getcurrentmodifiers());
}

TEST(MouseKeys, TheControllerReadsThemThroughItsHooks)
{
    EXPECT_EQ(&mousekeys_getposition, view_hooks.jmouse_getposition_global);
    EXPECT_EQ(&jkeyboard_getcurrentmodifiers, view_hooks.jkeyboard_getcurrentmodifiers);
}

TEST(MouseKeys, OnADisplayThePositionFollowsThePointer)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";
    for (juce::Point<int> to : {juce::Point<int>(123, 45), juce::Point<int>(300, 200)}) {
        juce::Desktop::setMousePosition(to);
        int32_t x = 0, y = 0;
        EXPECT_EQ(0, jmouse_getposition_global(&x, &y));
        EXPECT_EQ(to.x, x);
        EXPECT_EQ(to.y, y);
        double dx = 0, dy = 0;
        EXPECT_EQ(0, mousekeys_getposition(&dx, &dy));
        EXPECT_EQ(to.x, dx);
        EXPECT_EQ(to.y, dy);
    }
    EXPECT_EQ(0, jkeyboard_getcurrentmodifiers() & (2 | 4 | 8 | 16));  // nobody holds a key
}

// Caps Lock is not among the toolkit's flags: the current modifiers ask the display's keyboard.
TEST(MouseKeys, TheCurrentModifiersTakeCapsLockFromTheDisplay)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        ASSERT_EQ(1, caps_lock_switch_set(locked ? 1 : 0));
        EXPECT_EQ(locked ? 256 : 0, jkeyboard_getcurrentmodifiers() & 256);
    }
}

// A window that keeps the bits of the last press of Q and of the last pointer motion it heard
// (with where the motion went: the pointer's own events come too).
struct BitsRecorder : juce::Component {
    int presses = 0;
    int32_t pressBits = -1, moveBits = -1;
    juce::Point<int> movedTo;
    void mouseMove(const juce::MouseEvent &e) override
    {
        moveBits = jkeyboard_convert_modifiers(e.mods, 0);
        movedTo = e.getPosition();
    }
    bool keyPressed(const juce::KeyPress &key) override
    {
        if (key.getTextCharacter() != 'q' && key.getTextCharacter() != 'Q') return false;
        pressBits = jkeyboard_convert_modifiers(key.getModifiers(), 0);
        ++presses;
        return true;
    }
};

// An event's bits take Caps Lock from the state the event itself carries (no question to the
// display per event): events whose state differs from the keyboard's lock say which one counts.
TEST(MouseKeys, AnEventsCapsLockBitIsTheOneItsStateCarries)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";
    // The pointer stays away from the window, so only the events sent here reach it.
    juce::Desktop::setMousePosition({900, 800});
    BitsRecorder window;
    window.setWantsKeyboardFocus(true);
    window.setBounds(40, 40, 300, 200);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_NE(nullptr, window.getPeer());
    const auto handle = reinterpret_cast<unsigned long>(window.getPeer()->getNativeHandle());
    struct Case {
        const char *name;
        int kind;  // 0 key press, 1 pointer motion
        bool keyboardLocked, eventLocked;
    };
    const Case cases[] = {
        {"a key press locked, the keyboard not", 0, false, true},
        {"a key press unlocked, the keyboard locked", 0, true, false},
        {"a motion locked, the keyboard not", 1, false, true},
        {"a motion unlocked, the keyboard locked", 1, true, false},
        {"a key press and the keyboard locked", 0, true, true},
        {"a motion and the keyboard unlocked", 1, false, false},
    };
    int x = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, caps_lock_switch_set(c.keyboardLocked ? 1 : 0));
        const int before = window.presses;
        x += 7;  // a motion to where the pointer already is tells nobody
        ASSERT_EQ(1, caps_lock_send_event(handle, c.kind, c.eventLocked ? 1 : 0, x, 50));
        ASSERT_TRUE(gui_wait::waitFor([&] {
            return c.kind == 0 ? window.presses > before : window.movedTo == juce::Point<int>(x, 50);
        }));
        EXPECT_EQ(c.eventLocked ? 256 : 0, (c.kind == 0 ? window.pressBits : window.moveBits) & 256);
        // Bits converted after the event, while it is the last one, tell the same lock.
        const int32_t want = (c.eventLocked ? 256 : 0) | 5;
        EXPECT_EQ(want, jkeyboard_convert_modifiers(int32_t(juce::ModifierKeys::ctrlModifier), 0));
        // The mouse listeners of boxes and views hand out the same bits.
        const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
        EXPECT_EQ(want, PatcherviewMouseListener::modifierBits(ctrl));
        EXPECT_EQ(want, BoxComponentMouseListener::modifierBits(ctrl));
    }
    ASSERT_EQ(1, caps_lock_switch_set(0));
}

}  // namespace mousekeys_test
}  // namespace
