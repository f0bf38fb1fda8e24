// SPDX-License-Identifier: GPL-3.0-or-later
/* Caps Lock for the bits of the key or mouse event being handled. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

/* 1 when Caps Lock was on in the toolkit's last key or mouse event (or a Caps Lock press it
   saw since), read without asking the display; the key state's test mask stands in for it. */
ZOL_INTERNAL int32_t keystate_capslockinlastevent(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
