// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up's view of the event-context pool. */
#pragma once

#include "platform/internal_api.h"
#include "zol_eventcontext.h"

ZOL_EXTERN_C_BEGIN

/* Clears every pool record no context holds, so start-up begins from blank records; records in
   use are left alone. Returns how many were cleared. Any thread. */
ZOL_INTERNAL int32_t eventcontext_clearpool(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
