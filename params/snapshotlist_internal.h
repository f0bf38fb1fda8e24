// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's snapshot list, kept in the patcher's table under "jpatcher_snaphotlist" and
   freed with the patcher. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The snapshot list of patcher; made and stored there when absent and create is set; else
   null. */
ZOL_INTERNAL t_object *snapshotlist_get(t_object *patcher, int32_t create) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
