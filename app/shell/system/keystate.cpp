// SPDX-License-Identifier: GPL-3.0-or-later
/* The modifier-key tests. The keyboard state is read through the toolkit's record of the
   modifiers and buttons it last saw; without a window (headless, and before the first window
   exists) no key is ever seen held, which is the right answer for a run that nobody is typing
   into. The toolkit keeps no Caps Lock state on Linux, so Caps Lock comes from the display's
   keyboard indicator (off without a display), or, for the bits of an event, from the state
   the toolkit's last X event carried, which costs no round trip. A test mask
   stands in for the keyboard so the key checks can be driven. */
#include "app/shell/system/keystate_internal.h"
#include "app/shell/system/capslock_event.h"

#include "platform/keyboard_os.h"

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce {
// The X state of the toolkit's last key or mouse event (a patch to the toolkit keeps it).
bool isCapsLockOnInLastEvent() noexcept;
}  // namespace juce

namespace {

constexpr int16_t held = static_cast<int16_t>(0x8000);
std::atomic<int32_t> test_mask{-1};  // lone value: relaxed

bool is_held(int32_t key, int juce_flag)
{
    int32_t mask = test_mask.load(std::memory_order_relaxed);
    if (mask >= 0) return (mask & key) != 0;
    return juce_flag != 0 && juce::ModifierKeys::currentModifiers.testFlags(juce_flag);
}

int16_t held_answer(int32_t key, int juce_flag)
{
    return is_held(key, juce_flag) ? held : 0;
}

}  // namespace

void keystate_settestmask(int32_t mask) noexcept
{
    test_mask.store(mask, std::memory_order_relaxed);
}

int16_t CmdKeyDown(void) noexcept
{
    return held_answer(KEYSTATE_CONTROL, juce::ModifierKeys::ctrlModifier);
}

int16_t ShiftKeyDown(void) noexcept
{
    return held_answer(KEYSTATE_SHIFT, juce::ModifierKeys::shiftModifier);
}

int16_t OptionKeyDown(void) noexcept
{
    return held_answer(KEYSTATE_ALT, juce::ModifierKeys::altModifier);
}

int16_t CtrlKeyDown(void) noexcept
{
    return held_answer(KEYSTATE_RIGHTBUTTON, juce::ModifierKeys::rightButtonModifier);
}

int32_t keystate_capslockon(void) noexcept
{
    // The toolkit's flags carry no Caps Lock: the display's keyboard indicator tells.
    const int32_t mask = test_mask.load(std::memory_order_relaxed);
    if (mask >= 0) return (mask & KEYSTATE_CAPSLOCK) != 0 ? 1 : 0;
    return os_keyboard_capslock() ? 1 : 0;
}

int32_t keystate_capslockinlastevent(void) noexcept
{
    const int32_t mask = test_mask.load(std::memory_order_relaxed);
    if (mask >= 0) return (mask & KEYSTATE_CAPSLOCK) != 0 ? 1 : 0;
    return juce::isCapsLockOnInLastEvent() ? 1 : 0;
}

int16_t IsKeyDown(int16_t code) noexcept
{
    switch (code) {
    case ZOL_KEYCODE_COMMAND: return CmdKeyDown();
    case ZOL_KEYCODE_SHIFT: return ShiftKeyDown();
    case ZOL_KEYCODE_CAPSLOCK: return static_cast<int16_t>(keystate_capslockon());
    case ZOL_KEYCODE_OPTION: return OptionKeyDown();
    case ZOL_KEYCODE_CONTROL: return CtrlKeyDown();
    default: return 0;
    }
}

int16_t CurrentOptionKeysDown(void) noexcept
{
    int32_t mask = 0;
    if (CmdKeyDown()) mask |= ZOL_KEYMASK_COMMAND;
    if (ShiftKeyDown()) mask |= ZOL_KEYMASK_SHIFT;
    if (keystate_capslockon()) mask |= ZOL_KEYMASK_CAPSLOCK;
    if (OptionKeyDown()) mask |= ZOL_KEYMASK_OPTION;
    if (CtrlKeyDown()) mask |= ZOL_KEYMASK_CONTROL;
    return static_cast<int16_t>(mask);
}

int16_t AnyKeyDown(void) noexcept
{
    int32_t mask = test_mask.load(std::memory_order_relaxed);
    if (mask >= 0) return (mask & ~KEYSTATE_CAPSLOCK) != 0 ? 1 : 0;  // Caps Lock on is not a key held
    juce::ModifierKeys now = juce::ModifierKeys::currentModifiers;
    return now.isAnyModifierKeyDown() || now.isAnyMouseButtonDown() ? 1 : 0;
}

int32_t keystate_periodheld(void) noexcept
{
    int32_t mask = test_mask.load(std::memory_order_relaxed);
    if (mask >= 0) return (mask & KEYSTATE_PERIOD) != 0;
    try {
        return juce::KeyPress::isKeyCurrentlyDown('.') ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int16_t scheduler_haltkeysdown(void) noexcept
{
    return CmdKeyDown() && keystate_periodheld() ? 1 : 0;
}
