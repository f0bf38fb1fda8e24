// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a patcher may close now, asked by whatever closes its window. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when the patcher may not close now: a message on the debugger's stack was sent by or is
   going to one of its objects (or those of its subpatchers); that object shows an obtrusive
   error saying so. 0 otherwise. */
ZOL_INTERNAL int32_t jpatcher_debuggerbusy(t_object *patcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
