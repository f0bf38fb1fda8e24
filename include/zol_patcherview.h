// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher views from outside the view layer: the view under a screen point, and the graphics
   context of the paint pass in progress. Main thread. */
#pragma once

#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The view whose canvas holds the component under the screen point, or null. */
ZOL_API t_object *patcherview_findpatcherview(int32_t x, int32_t y) ZOL_NOEXCEPT;
/* The context of the view's paint pass in progress; null outside one or for a null view. */
ZOL_API t_jgraphics *patcherview_get_jgraphics(t_object *view) ZOL_NOEXCEPT;
/* Set before a paint pass and cleared after; -1 for a null view, else 0. */
ZOL_API t_zol_err patcherview_set_jgraphics(t_object *view, t_jgraphics *g) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
