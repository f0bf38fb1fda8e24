// SPDX-License-Identifier: GPL-3.0-or-later
/* The modifier-key tests. The keyboard state is read through the toolkit's record of the
   modifiers it last saw; without a window (headless, and before the first window exists) no
   key is ever seen held, which is the right answer for a run that nobody is typing into. A test
   mask stands in for the keyboard so start-up's key checks can be driven. */
#include "app/shell/keystate_internal.h"

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

constexpr int16_t held = static_cast<int16_t>(0x8000);
std::atomic<int32_t> test_mask{-1};  // lone value: relaxed

bool is_held(int32_t key, int juce_flag)
{
    int32_t mask = test_mask.load(std::memory_order_relaxed);
    if (mask >= 0) return (mask & key) != 0;
    return juce::ModifierKeys::currentModifiers.testFlags(juce_flag);
}

}  // namespace

void keystate_settestmask(int32_t mask) noexcept
{
    test_mask.store(mask, std::memory_order_relaxed);
}

int16_t CmdKeyDown(void) noexcept
{
    return is_held(KEYSTATE_CONTROL, juce::ModifierKeys::ctrlModifier) ? held : 0;
}

int16_t ShiftKeyDown(void) noexcept
{
    return is_held(KEYSTATE_SHIFT, juce::ModifierKeys::shiftModifier) ? held : 0;
}

int16_t OptionKeyDown(void) noexcept
{
    return is_held(KEYSTATE_ALT, juce::ModifierKeys::altModifier) ? held : 0;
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
