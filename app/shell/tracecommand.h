// SPDX-License-Identifier: GPL-3.0-or-later
/* The message-tracing switch of the application's trace command, for the layers above that
   turn tracing on and off with it (the watchpoints). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* On: takes an overdrive hold and sets the tracing flag; off: clears the flag and gives the
   hold back. Switching to the state already in force does nothing. */
ZOL_INTERNAL void traceenable(int32_t on) ZOL_NOEXCEPT;
/* Ends tracing when the last watch point goes: tracing off, the "traceenable" command's mark
   cleared, the watched cords and the watchpoint window redrawn, the hold given back. While a
   step pauses in the nested loop, the step is only resumed and tracing stays on. */
ZOL_INTERNAL void trace_disable(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
