// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing an object to the user, the parts only the interface calls: the lower layers' reveal
   hook and the highlight sent to a view (the exported calls are in zol_patcherview.h). Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_patcherview.h"

ZOL_EXTERN_C_BEGIN

/* object_reveal for the lower layers' hook, which needs no view back. */
ZOL_INTERNAL void object_reveal_inwindow(t_object *x, int32_t open) ZOL_NOEXCEPT;
/* Sends view "tinge" with the objects as object atoms and, when value is not null, value as
   every object's data; scrolled into view and animated, not kept. The view's answer. */
ZOL_INTERNAL void *object_show_tinge(t_object *view, t_atom_long count, t_object **objects,
                                     t_atom *value) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
