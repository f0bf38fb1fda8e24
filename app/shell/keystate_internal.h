// SPDX-License-Identifier: GPL-3.0-or-later
/* Key state for the runtime's own code and its tests. */
#pragma once

#include "platform/internal_api.h"
#include "zol_keys.h"

ZOL_EXTERN_C_BEGIN

enum {
    KEYSTATE_CONTROL = 0x1,
    KEYSTATE_SHIFT = 0x2,
    KEYSTATE_ALT = 0x4,
    KEYSTATE_PERIOD = 0x8
};

/* Makes the global event notifier, bound to "##eventnotifier##" and registered so clients can
   attach to it; 1 when it exists or was made, 0 when its class cannot be made. */
ZOL_INTERNAL int32_t eventnotifier_init(void) ZOL_NOEXCEPT;
/* Nonzero while the period key is held (seen only through a window of the runtime). */
ZOL_INTERNAL int32_t keystate_periodheld(void) ZOL_NOEXCEPT;

/* Makes the key calls answer as if the KEYSTATE_ keys in mask were held; -1 goes back to the
   real state. Tests. */
ZOL_INTERNAL void keystate_settestmask(int32_t mask) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
