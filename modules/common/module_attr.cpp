// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/module_attr.h"

#include "zol_atom.h"
#include "zol_attr.h"

void module_attr_setsymbol(t_class *c, const char *attribute, const char *key,
                           t_symbol *value) noexcept
{
    t_atom a;
    atom_setsym(&a, value);
    class_attr_addattr_atoms(c, attribute, key, gensym("symbol"), 0, 1, &a);
}
