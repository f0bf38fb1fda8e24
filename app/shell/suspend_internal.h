// SPDX-License-Identifier: GPL-3.0-or-later
/* The notices that the application went to the background or came back, and the test that
   halts the scheduler when the user holds Ctrl and the period key. */
#pragma once

#include "app/shell/suspend.h"
#include "platform/internal_api.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: binds "##suspend##" to the suspend notification cell (an object may store its
   outlet there) and installs the halt test in the queue passes. */
ZOL_INTERNAL void suspend_init(void) ZOL_NOEXCEPT;
/* True when the application is not suspended, the preference "disableschedstop" is off, and
   Ctrl and the period key are both held. Main thread. */
ZOL_INTERNAL int32_t scheduler_haltrequested(void) ZOL_NOEXCEPT;
/* The cell "##suspend##" is bound to. */
ZOL_INTERNAL t_outlet **suspend_cell(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
