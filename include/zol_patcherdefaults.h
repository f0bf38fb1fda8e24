// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-patcher default values: a table from a name and a patcher to a list of atoms. A value
   stored for a patcher holds for it and for the patchers inside it; one stored under
   ZOL_PATCHERDEFAULT_ALL holds for every patcher. Main thread. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The key of values for the whole program. */
#define ZOL_PATCHERDEFAULT_ALL ((t_object *)(intptr_t)-1)
/* The most atoms patcher_getdefault copies into the caller's array. */
#define ZOL_PATCHERDEFAULT_MAX 256

/* Stores a copy of count atoms under name for patcher (or ZOL_PATCHERDEFAULT_ALL), replacing
   an earlier value. 0, or -1 for a null patcher or name or when out of memory. */
ZOL_API t_zol_err patcher_setdefault(t_object *patcher, t_symbol *name, int32_t count,
                                     const t_atom *atoms) ZOL_NOEXCEPT;
/* The value of name for patcher, else for its parent patchers in turn (attribute
   "parentpatcher"), else under ZOL_PATCHERDEFAULT_ALL. Copies at most ZOL_PATCHERDEFAULT_MAX
   atoms into the caller's atoms; *count is the stored count. 0, or -1 when none is found. */
ZOL_API t_zol_err patcher_getdefault(t_object *patcher, t_symbol *name, int32_t *count,
                                     t_atom *atoms) ZOL_NOEXCEPT;
/* Removes the value of name for patcher. 0, or -1 when there is none. */
ZOL_API t_zol_err patcher_removedefault(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
