// SPDX-License-Identifier: GPL-3.0-or-later
/* Restarting the runtime: the relaunch program in the support folder's "support" subfolder is
   started with the executable's path and this process's id, and the runtime then quits in the
   normal way; starting it again is the program's task once this process has ended. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 0 when the program started and the quit was asked for; -1 otherwise (nothing quits). */
ZOL_INTERNAL int32_t zol_relaunch(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
