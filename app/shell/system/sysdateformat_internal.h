// SPDX-License-Identifier: GPL-3.0-or-later
/* The clock the date texts take "today" from, so tests can stand on a chosen day. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

using t_dateformat_clock = int64_t (*)();  // milliseconds since 1970 UTC

/* Puts now in place of the system clock; null takes the system clock again. */
ZOL_INTERNAL void sysdateformat_setclock(t_dateformat_clock now) noexcept;
