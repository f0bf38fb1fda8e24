// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing an object to the user: its patcher window forward, the object in view, and the
   objects highlighted in a view. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The patcher view that shows x (an object of a patcher, or a box): with open zero the
   patcher's first view, found only; with open nonzero the patcher is shown (a patcher seen
   only inside a "bpatcher" box in a view of its own) and the view brought to the front, or
   whatever the patcher's associate answers "openassoc". Null for no object or no patcher. */
ZOL_INTERNAL t_object *object_reveal(t_object *x, int32_t open) ZOL_NOEXCEPT;
/* Reveals objects[0] (object_reveal, opening) and highlights the objects in the view that
   comes back, extra (may be null) as each one's value. Nothing for no objects. */
ZOL_INTERNAL void object_show(t_atom_long count, t_object **objects, t_atom *extra) ZOL_NOEXCEPT;
/* The same in a view that already shows them, opening nothing: the highlight's answer, or null
   when there is no such view. */
ZOL_INTERNAL void *object_show_inview(t_atom_long count, t_object **objects) ZOL_NOEXCEPT;
/* object_reveal for the lower layers' hook, which needs no view back. */
ZOL_INTERNAL void object_reveal_inwindow(t_object *x, int32_t open) ZOL_NOEXCEPT;
/* Sends view "tinge" with the objects as object atoms and, when value is not null, value as
   every object's data; scrolled into view and animated, not kept. The view's answer. */
ZOL_INTERNAL void *object_show_tinge(t_object *view, t_atom_long count, t_object **objects,
                                     t_atom *value) ZOL_NOEXCEPT;

/* Reveals objects[0] and sends the view that comes back "inspector" with the boxes of the
   objects (those without a box skipped). Nothing without a view. */
ZOL_INTERNAL void object_inspect(t_atom_long count, t_object **objects) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
