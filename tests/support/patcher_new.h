// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher made as the kernel makes one by name: empty, or from one argument atom (a patcher
   dictionary restores it; numbers are the old text form). */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

inline t_object *patcher_new_empty()
{
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
}

inline t_object *patcher_new_from(t_object *argument)
{
    t_atom a;
    atom_setobj(&a, argument);
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
}
