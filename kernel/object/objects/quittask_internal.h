// SPDX-License-Identifier: GPL-3.0-or-later
/* The quit-task list's run step, called once by the quit sequence. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Runs every quit task, last installed first, and empties the list. */
ZOL_INTERNAL void quittask_runall(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
