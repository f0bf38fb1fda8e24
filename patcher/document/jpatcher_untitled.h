// SPDX-License-Identifier: GPL-3.0-or-later
/* A new untitled patcher, for the layers above that open one for the user. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new untitled patcher in its window; null when none could be made. */
ZOL_INTERNAL t_object *jpatcher_newuntitled(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
