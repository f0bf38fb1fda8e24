// SPDX-License-Identifier: GPL-3.0-or-later
/* What the views ask of a box under the mouse: the part of it at a point, whether clicks on it
   act as in a locked view when it is not selected, and what it wants of clicks. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The part of box at the patcher point (x, y) in view, with the let index in *n; 0 for
   anything but a box. flags: the runtime's modifier bits (8 inverts the cord priority). */
ZOL_INTERNAL void jbox_hittest_box(t_object *box, t_object *view, double x, double y,
                                   int32_t flags, int32_t *part, int32_t *n) ZOL_NOEXCEPT;
/* Non-zero when view's "autolockunselected" is on and, given a box, the box neither ignores
   clicks nor has its object answer "noautolockunselected" with non-zero. */
ZOL_INTERNAL int32_t jbox_autolocks(t_object *box, t_object *view) ZOL_NOEXCEPT;
/* Non-zero when the box has "ignoreclick" set. */
ZOL_INTERNAL int32_t jbox_ignoresclicks(t_object *box) ZOL_NOEXCEPT;
/* Non-zero when the box's object has a method for selector other than the stub that always
   answers nothing. */
ZOL_INTERNAL int32_t jbox_objecthasmethod(t_object *box, t_symbol *selector) ZOL_NOEXCEPT;
/* The same question asked of the box itself, whose class draws an object box. */
ZOL_INTERNAL int32_t jbox_boxhasmethod(t_object *box, t_symbol *selector) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
