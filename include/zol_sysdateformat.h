// SPDX-License-Identifier: GPL-3.0-or-later
/* Dates for lists and browsers: a date-time record (UTC) as the short local text ("Today
   14:03", or the locale's short date and time), a record read from "Y-M-D h:m:s", and the
   first day of the locale's week. The locale and time zone are those of the environment at
   the time of the call. Any thread. */
#pragma once

#include "zol_systime.h"

ZOL_EXTERN_C_BEGIN

#define ZOL_DATEFORMAT_RELATIVE 0x10 /* flags: "Today" and "Yesterday" for the date part */

/* Writes "<date> <time>" into buffer, at most size - 1 bytes and a zero; nothing for a null
   buffer or size 0. d (UTC) is converted to local time in place, a millisecond of 1000 or
   more becoming 0. */
ZOL_API void sysdateformat_formatdatetime(t_sysdatetime *d, int32_t flags, void *unused,
                                          char *buffer, int32_t size) ZOL_NOEXCEPT;
/* Reads "%d-%d-%d %d:%d:%d" into d; fields the text does not give, and millisecond, are 0. */
ZOL_API void sysdateformat_strftimetodatetime(const char *text, t_sysdatetime *d) ZOL_NOEXCEPT;
/* 1 Sunday, 2 Monday, ..., 7 Saturday; 1 when the locale does not tell. */
ZOL_API int32_t sysdateformat_firstdayofweek(void) ZOL_NOEXCEPT;
/* Converts d from UTC to local time in place. */
ZOL_API void datetime_tolocal(t_sysdatetime *d) ZOL_NOEXCEPT;
/* 1 when d's (UTC) local date is today, -1 when it is yesterday, else 0; d is not changed. */
ZOL_API int32_t datetime_relativeday(const t_sysdatetime *d) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
