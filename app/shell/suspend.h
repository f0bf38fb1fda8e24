// SPDX-License-Identifier: GPL-3.0-or-later
/* The notices the window layer sends when the application goes to the background or comes
   back, and the state they leave. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Any thread: the flag changes at once; 0 (suspended) or 1 (resumed) goes out of the outlet
   in the cell later, on the main thread. */
ZOL_INTERNAL void sched_notifyappsuspended(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_notifyappresumed(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t sched_appsuspended(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
