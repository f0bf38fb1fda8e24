// SPDX-License-Identifier: GPL-3.0-or-later
/* The cursors the runtime draws for itself rather than taking from the toolkit: copying (an
   arrow with a "+" badge) and the dragging hand (a closed hand). Each call draws a fresh image,
   so nothing made here outlives the toolkit. Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"

struct DrawnCursor {
    juce::Image image;
    juce::Point<int> hotspot;
};

// The arrow's tip is the hot spot.
ZOL_INTERNAL DrawnCursor jmouse_cursor_copying();
// The middle of the palm is the hot spot.
ZOL_INTERNAL DrawnCursor jmouse_cursor_draggingHand();
