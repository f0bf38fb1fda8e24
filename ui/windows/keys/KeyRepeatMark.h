// SPDX-License-Identifier: GPL-3.0-or-later
/* The repeat mark of key presses, which the toolkit's key presses do not carry: a press of a
   key that is already down is the system repeating it. A component's key handling keeps one
   mark, tells it of every press and of every key-state change, and passes what pressed answers
   to jkeyboard_convert_modifiers. Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL KeyRepeatMark {
public:
    /* 1 when key's code is down from an earlier press not yet released, else 0; the key is
       down from now on. */
    int32_t pressed(const juce::KeyPress &key);
    /* A key went up: every key the keyboard no longer holds is released. */
    void stateChanged();

private:
    std::vector<int> down;  /* key codes pressed and not yet released */
};
