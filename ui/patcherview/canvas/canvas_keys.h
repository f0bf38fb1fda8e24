// SPDX-License-Identifier: GPL-3.0-or-later
/* The keys held down that were reported to the patchers' key objects: one process-wide list,
   in the order of their presses, that outlives views and windows. A key leaves it at its
   release or when it is pressed again without a repeat (its release was missed). Main thread,
   no lock. */
#pragma once

#include <cstdint>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

namespace canvas_keys {

struct HeldKey {
    int keyCode;                   /* the toolkit's */
    int modifiers;                 /* the toolkit's flags at the press */
    juce::juce_wchar textCharacter;
    int nativeKeyCode;
    int32_t character;             /* the character reported at the press */
};

ZOL_INTERNAL std::vector<HeldKey> &heldKeys();

// The application's bits of the toolkit's modifier flags (no repeat mark).
ZOL_INTERNAL int32_t applicationModifiers(int flags);

}  // namespace canvas_keys
