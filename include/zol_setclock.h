// SPDX-License-Identifier: GPL-3.0-or-later
/* Clock sources: named time bases ("setclock" objects) that other objects schedule their
   clocks on instead of on the scheduler. A caller looks up the object bound to a name it was
   given (after checking that the object answers "unset") and passes it to these calls; every
   call also takes null and then works on the clock's own scheduler, so a caller switches
   between the two without special cases. Times are milliseconds of the source's own time.
   Any thread; a clock set on a source fires on the thread that moves the source's time. */
#pragma once

#include "zol_clock.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Sets c to fire when the source's time reaches its current time plus the delay, after every
   clock already due at or before then; a pending setting, on any source or scheduler, is
   replaced. Null source: clock_fdelay2(c, delay, 0). */
ZOL_API void setclock_fdelay(t_object *source, t_clock *c, double milliseconds) ZOL_NOEXCEPT;
ZOL_API void setclock_delay(t_object *source, t_clock *c, int32_t milliseconds) ZOL_NOEXCEPT;
/* clock_unset: takes c off whichever source or scheduler it waits on. */
ZOL_API void setclock_unset(t_object *source, t_clock *c) ZOL_NOEXCEPT;
/* The source's time: the scheduler's current time for null, for an inert source and for one
   that interpolates ("interp", whose own time only orders its clocks); 0 for "ext" and
   "smpte", which have no outside time in this system. gettime truncates toward zero, in 64
   bits: a time in ms passes 32 bits after 24 days. */
ZOL_API t_atom_long setclock_gettime(t_object *source) ZOL_NOEXCEPT;
ZOL_API void setclock_getftime(t_object *source, double *time) ZOL_NOEXCEPT;
ZOL_API double setclock_fgettime(t_object *source) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
