// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing an object to the user: its patcher window forward, the object in view, and the
   objects highlighted in a view. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void object_reveal(t_object *x, int32_t show) ZOL_NOEXCEPT;
/* Sends view "tinge" with the objects as object atoms and, when value is not null, value as
   every object's data; scrolled into view and animated, not kept. The view's answer. */
ZOL_INTERNAL void *object_show_tinge(t_object *view, t_atom_long count, t_object **objects,
                                     t_atom *value) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
