// SPDX-License-Identifier: GPL-3.0-or-later
/* Watchpoints of the console's watch tool, as far as the patch cords, the tracer and the trace
   command need them until the watch tool exists. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: makes class "wiretap" of "nobox", made by a patch cord with (outlet, source
   object, destination object, connection receiver, patcher, cord, number asked for, flags);
   null when all 1000 numbers are taken. */
ZOL_INTERNAL void wiretap_initclass(void) ZOL_NOEXCEPT;
/* The number of watchpoints. */
ZOL_INTERNAL int32_t wiretap_count(void) ZOL_NOEXCEPT;
/* Frees every watchpoint (through its cord) and refreshes the watchpoint viewer. */
ZOL_INTERNAL void wiretap_freeall(void) ZOL_NOEXCEPT;
/* Refreshes the watchpoint viewer. */
ZOL_INTERNAL void wiretap_refresh(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
