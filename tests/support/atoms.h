// SPDX-License-Identifier: GPL-3.0-or-later
/* One-line atom builders for tests: an atom of each type by value, for arrays of arguments
   and for comparing what a call wrote. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

inline t_atom long_atom(t_atom_long value)
{
    t_atom a{};
    atom_setlong(&a, value);
    return a;
}

inline t_atom float_atom(t_atom_float value)
{
    t_atom a{};
    atom_setfloat(&a, value);
    return a;
}

inline t_atom sym_atom(const char *text)
{
    t_atom a{};
    atom_setsym(&a, gensym(text));
    return a;
}

inline t_atom obj_atom(void *x)
{
    t_atom a{};
    atom_setobj(&a, x);
    return a;
}

/* An atom of any type code with a raw integer word, as the setters never make: unknown types,
   markers, and types with no setter of their own. */
inline t_atom tag_atom(int16_t type, t_atom_long word = 0)
{
    t_atom a{};
    a.a_type = type;
    a.a_w.w_long = word;
    return a;
}

/* A "$1-x" style argument symbol (no setter makes one). */
inline t_atom dollsym_atom(const char *text)
{
    t_atom a{};
    a.a_type = atomtype_dollsym;
    a.a_w.w_sym = gensym(text);
    return a;
}
