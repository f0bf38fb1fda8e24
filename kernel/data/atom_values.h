// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms made whole, in one expression. The kernel's hot paths use these rather than the
   exported setters: an out-of-line call writes the atom field by field, and a whole-atom copy
   right after it then stalls reading it back. */
#pragma once

#include "zol_atom.h"

inline t_atom sym_atom(t_symbol *s)
{
    t_atom a{};
    a.a_type = atomtype_sym;
    a.a_w.w_sym = s;
    return a;
}

inline t_atom long_atom(t_atom_long n)
{
    t_atom a{};
    a.a_type = atomtype_long;
    a.a_w.w_long = n;
    return a;
}

inline t_atom float_atom(double f)
{
    t_atom a{};
    a.a_type = atomtype_float;
    a.a_w.w_float = f;
    return a;
}

inline t_atom obj_atom(void *x)
{
    t_atom a{};
    a.a_type = atomtype_obj;
    a.a_w.w_obj = static_cast<t_object *>(x);
    return a;
}
