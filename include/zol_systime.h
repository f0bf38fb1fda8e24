// SPDX-License-Identifier: GPL-3.0-or-later
/* System time and dates: the system's millisecond counter, the calendar time, and conversions
   between milliseconds since 1970 (UTC), seconds since 1 January 1904 in local time, and a date
   record. Local time follows the system's time zone; the zone offset used for the 1904 seconds
   is the zone's standard offset, so a date in local standard time converts both ways unchanged. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A local date and time; fields in this order, never reordered. */
typedef struct _sysdatetime {
    int32_t year;
    int32_t month;        /* 1 to 12 */
    int32_t day;          /* 1 to 31 */
    int32_t hour;         /* 0 to 23 */
    int32_t minute;
    int32_t second;
    int32_t millisecond;
} t_sysdatetime;

/* Any thread. The millisecond counter, wrapping after about 49.7 days; it does not fall back by
   less than a second. */
ZOL_API uint32_t systime_ms(void) ZOL_NOEXCEPT;
/* The same counter in sixtieths of a second: systime_ms() * 0.06, truncated. */
ZOL_API uint32_t systime_ticks(void) ZOL_NOEXCEPT;
/* Milliseconds since 1 January 1970 UTC. */
ZOL_API int64_t systime_datetime_milliseconds(void) ZOL_NOEXCEPT;
/* The current local date and time; nothing when d is null. */
ZOL_API void systime_datetime(t_sysdatetime *d) ZOL_NOEXCEPT;
/* The current local time in seconds since 1 January 1904. */
ZOL_API uint32_t systime_seconds(void) ZOL_NOEXCEPT;
/* A local date in seconds since 1 January 1904; 0 when d is null. */
ZOL_API uint32_t systime_datetoseconds(const t_sysdatetime *d) ZOL_NOEXCEPT;
/* Seconds since 1 January 1904 as a local date; nothing when d is null. */
ZOL_API void systime_secondstodate(uint32_t seconds, t_sysdatetime *d) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
