// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the mouse is and which modifier keys and buttons are held, for the edits that place
   and connect boxes and for the exported calls of zol_jdisplay.h. Without a display (headless
   runs, a test with no toolkit) the mouse has no position and nothing is held. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_jdisplay.h"

/* The bits of an event's modifiers (jkeyboard_convert_modifiers of their raw flags). */
inline int32_t jkeyboard_convert_modifiers(const juce::ModifierKeys &flags,
                                           int32_t repeat) noexcept
{
    return jkeyboard_convert_modifiers(flags.getRawFlags(), repeat);
}
/* jmouse_getposition_global in the doubles the edit controller's hook reads. */
ZOL_INTERNAL int32_t mousekeys_getposition(double *x, double *y) noexcept;
