// SPDX-License-Identifier: GPL-3.0-or-later
/* One symbol of what a class declares about an attribute ("label", "enumvals", ...): what the
   inspector of a class's objects shows. */
#pragma once

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

/* The index-th symbol of the declaration which of attribute name of class c, or null. */
inline t_symbol *class_attr_symbol(t_class *c, const char *name, const char *which,
                                   int32_t index = 0)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_symbol *found = nullptr;
    if (class_attr_attr_getvalueof(c, gensym(name), gensym(which), &ac, &av) == ZOL_ERR_NONE &&
        av && index < ac)
        found = atom_getsym(&av[index]);
    sysmem_freeptr(av);
    return found;
}
