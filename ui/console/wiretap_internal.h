// SPDX-License-Identifier: GPL-3.0-or-later
/* Watchpoints of the console's watch tool, as far as the tracer and the trace command need
   them until the watch tool exists. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Frees every watchpoint and refreshes the watchpoint viewer. */
ZOL_INTERNAL void wiretap_freeall(void) ZOL_NOEXCEPT;
/* Refreshes the watchpoint viewer. */
ZOL_INTERNAL void wiretap_refresh(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
