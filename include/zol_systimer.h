// SPDX-License-Identifier: GPL-3.0-or-later
/* The system timer's time: the high-resolution clock that the scheduler estimates logical time
   from between ticks. Milliseconds from an arbitrary origin; never goes back. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Any thread. */
ZOL_API double systimer_gettime(void) ZOL_NOEXCEPT;
/* The raw high-resolution time in ms (the monotonic clock); the timer's time is this minus a
   base, and the timer thread's deadlines are on this clock. No realignment moves it. */
ZOL_API double systimer_hirestime(void) ZOL_NOEXCEPT;
/* Sleeps until systimer_hirestime reaches deadline_ms (at once when it has), as the timer
   thread does: a thread that adds one period to its deadline each time keeps periods that do
   not drift. Not on the main thread. */
ZOL_API void systimer_sleepuntil(double deadline_ms) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
