// SPDX-License-Identifier: GPL-3.0-or-later
/* A new object box at a point of a patcher view, its text open for typing, and the point
   where one goes by default. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes an empty object box at (x, y), patcher coordinates, through the patcher's edit
   controller and opens its text in the view; the box, or null. */
ZOL_INTERNAL t_object *patcherview_newobjectatpoint(t_object *view, double x, double y) ZOL_NOEXCEPT;
/* The centre of the part of view's canvas that is in sight, in patcher coordinates: where a
   new box goes when no point is given. (0, 0) for anything but a patcher view. */
ZOL_INTERNAL t_pt patcherview_visiblecenter(t_object *view) ZOL_NOEXCEPT;
/* A box of each named class (symbols; count, then the list) at the centre of view's visible
   canvas, made as a typed new box is, each its own undoable step; the last one made is left
   selected. A locked view unlocks first. The last box, or null when none was made. */
ZOL_INTERNAL t_object *patcherview_insertincenter(t_object *view, long count,
                                                  const t_atom *names) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
