// SPDX-License-Identifier: GPL-3.0-or-later
/* The mouse position and modifier bits the edit controller reads: the toolkit's flags become
   the runtime's bits, the position follows the pointer on a display, and without a toolkit
   the answers are the plain ones. */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "caps_lock_switch.h"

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

// Caps Lock is not among the toolkit's flags: it comes from the display's keyboard.
TEST(MouseKeys, CapsLockComesFromTheDisplay)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";
    auto lock = [](bool on) { ASSERT_EQ(1, caps_lock_switch_set(on ? 1 : 0)); };
    struct Case {
        bool locked;
        int flags;
        int32_t want;
    };
    const Case cases[] = {
        {true, 0, 256},
        {true, juce::ModifierKeys::ctrlModifier, 256 | 5},
        {false, juce::ModifierKeys::ctrlModifier, 5},
        {false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.locked) + " " + std::to_string(c.flags));
        lock(c.locked);
        EXPECT_EQ(c.want, jkeyboard_convert_modifiers(int32_t(c.flags), 0));
        EXPECT_EQ(c.locked ? 256 : 0, jkeyboard_getcurrentmodifiers() & 256);
        // The mouse listeners of boxes and views hand out the same bits.
        const juce::ModifierKeys mods(c.flags);
        EXPECT_EQ(c.want, PatcherviewMouseListener::modifierBits(mods));
        EXPECT_EQ(c.want, BoxComponentMouseListener::modifierBits(mods));
    }
    lock(false);
}

}  // namespace mousekeys_test
}  // namespace
