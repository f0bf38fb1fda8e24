// SPDX-License-Identifier: GPL-3.0-or-later
/* A new object box at a point of a patcher view, its text open for typing. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes an empty object box at (x, y), patcher coordinates, through the patcher's edit
   controller and opens its text in the view; the box, or null. */
ZOL_INTERNAL t_object *patcherview_newobjectatpoint(t_object *view, double x, double y) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
