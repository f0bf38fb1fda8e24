// SPDX-License-Identifier: GPL-3.0-or-later
/* Accessors that read or write one attribute of a patcher or a box by its name, for modules
   that reach a patcher's or a box's state without knowing its record. Any object with an
   attribute of that name answers; an object box answers for the object it holds. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The box that holds a sub-patcher (its "box"), or null for a top patcher or a null one. */
ZOL_API t_object *jpatcher_get_box(t_object *patcher) ZOL_NOEXCEPT;
/* The patcher's name ("name"), or null when it cannot be read. */
ZOL_API t_symbol *jpatcher_get_name(t_object *patcher) ZOL_NOEXCEPT;
/* Marks the patcher changed (non-zero) or saved (0), and writes "dirty" so its clients hear of
   it: the attribute's result, -1 for a null patcher. */
ZOL_API t_zol_err jpatcher_set_dirty(t_object *patcher, char dirty) ZOL_NOEXCEPT;
/* The class name of the object the box holds (its "zolclass"); null when it cannot be read. */
ZOL_API t_symbol *jbox_get_zolclass(t_object *box) ZOL_NOEXCEPT;
/* Sets the box's scripting name ("varname"): the attribute's result, -1 for a null box. */
ZOL_API t_zol_err jbox_set_varname(t_object *box, t_symbol *varname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
