// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing an object to the user: its patcher window forward, the object in view. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void object_reveal(t_object *x, int32_t show) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
