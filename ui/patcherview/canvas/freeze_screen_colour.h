// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour of a canvas's device-freeze screen. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

// The parameter colour "freeze_color" at alpha 100/255.
ZOL_INTERNAL juce::Colour freeze_screen_colour();
