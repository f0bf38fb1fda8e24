// SPDX-License-Identifier: GPL-3.0-or-later
/* The keyboard's lock state on the X display, which the toolkit's modifier flags do not carry.
   Any thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

/* 1 while the display's Caps Lock indicator is lit; 0 when it is not or there is no display. */
ZOL_INTERNAL int32_t os_keyboard_capslock(void) noexcept;
