// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's trace command in its least form: switching message tracing on and off,
   and the overdrive hold it keeps while tracing is on (a traced send must run on the main
   thread, so the scheduler's ticks are kept there). Main thread. */
#pragma once

#include "app/shell/tracecommand.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Overdrive off while any hold is taken; the state before the first hold comes back with the
   last release. A release with no hold does nothing. */
ZOL_INTERNAL void trace_overdrive_hold(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void trace_overdrive_release(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t trace_overdrive_holds(void) ZOL_NOEXCEPT;
/* Called by the tracer each time a pause's nested loop has returned. */
ZOL_INTERNAL void tracecommand_afterpause(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
