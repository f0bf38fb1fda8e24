// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's trace command in its least form: switching message tracing on and off,
   and the overdrive hold it keeps while tracing is on (a traced send must run on the main
   thread, so the scheduler's ticks are kept there). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* On: takes an overdrive hold and sets the tracing flag; off: clears the flag and gives the
   hold back. Switching to the state already in force does nothing. */
ZOL_INTERNAL void traceenable(int32_t on) ZOL_NOEXCEPT;
/* Overdrive off while any hold is taken; the state before the first hold comes back with the
   last release. A release with no hold does nothing. */
ZOL_INTERNAL void trace_overdrive_hold(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void trace_overdrive_release(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t trace_overdrive_holds(void) ZOL_NOEXCEPT;
/* Ends tracing when the last watch point goes: tracing off, every watch point freed, the hold
   given back. While a step pauses in the nested loop, the pause is ended first and the rest
   happens when the loop has returned. */
ZOL_INTERNAL void trace_disable(void) ZOL_NOEXCEPT;
/* Called by the tracer each time a pause's nested loop has returned. */
ZOL_INTERNAL void tracecommand_afterpause(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
