// SPDX-License-Identifier: GPL-3.0-or-later
/* The small atom helpers the grid's messages share: a number as an atom, and whether a
   message starts with enough whole numbers (a column, a row, ...). */
#pragma once

#include <cstdint>

#include "zol_atom.h"

inline t_atom tablegrid_integer(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

// The first n atoms are there and all whole numbers.
inline bool tablegrid_integers(int32_t ac, const t_atom *av, int32_t n)
{
    if (ac < n || !av) return false;
    for (int32_t i = 0; i < n; ++i)
        if (atom_gettype(&av[i]) != atomtype_long) return false;
    return true;
}
