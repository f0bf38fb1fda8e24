// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the mouse is and which modifier keys and buttons are held, for the edits that place
   and connect boxes. Without a display (headless runs, a test with no toolkit) the mouse has
   no position and nothing is held. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

/* The modifier bits of the toolkit's flags: 1 and 4 control (1 is the command key here), 2
   shift, 8 alt, 16 left, 32 right and 64 middle button, 128 the popup-menu click; 512 when
   repeat is set (a key press the system reported as already down). */
ZOL_INTERNAL int32_t jkeyboard_convert_modifiers(const juce::ModifierKeys &flags,
                                                 int32_t repeat) noexcept;
/* The bits for what is held now; 0 without a display. */
ZOL_INTERNAL int32_t jkeyboard_getcurrentmodifiers() noexcept;
/* The mouse position on the screen, rounded: 0, or -1 with (0, 0) without a display. */
ZOL_INTERNAL int32_t jmouse_getposition_global(double *x, double *y) noexcept;
