// SPDX-License-Identifier: GPL-3.0-or-later
/* The date conversions behind the exported system-time calls, for the kernel and its tests. */
#pragma once

#include "platform/internal_api.h"
#include "zol_systime.h"

ZOL_EXTERN_C_BEGIN

/* Seconds between 1 January 1904 and 1 January 1970. */
enum { SYSTIME_EPOCH_1904 = 2082844800 };

/* The local date of a moment given in milliseconds since 1970; before 1970 too (the millisecond
   is then still 0 to 999, counted from the whole second before). */
ZOL_INTERNAL void systime_mstodatetime(int64_t milliseconds, t_sysdatetime *d) ZOL_NOEXCEPT;
/* Seconds from UTC to local standard time, negative west of Greenwich: local midnight of
   1 January 2012 as seconds since 1970, minus UTC midnight of that day. Computed at each call. */
ZOL_INTERNAL int64_t systime_zoneoffset(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
