// SPDX-License-Identifier: GPL-3.0-or-later
/* What an atom gives a number slot or entry of the message objects: a symbol gives 0 however
   it reads (the kernel's atom_getlong would parse its text, and warn), a float goes to an
   integer truncated toward zero and clamped to the integer range (NaN gives 0). */
#pragma once

#include <cmath>
#include <cstdint>

#include "zol_atom.h"

inline t_atom_long message_truncate(double f)
{
    constexpr double two_to_63 = 9223372036854775808.0;
    if (std::isnan(f)) return 0;
    if (f >= two_to_63) return INT64_MAX;
    if (f < -two_to_63) return INT64_MIN;
    return static_cast<t_atom_long>(f);
}

inline t_atom_long message_long(const t_atom *a)
{
    if (a->a_type == atomtype_long) return a->a_w.w_long;
    if (a->a_type == atomtype_float) return message_truncate(a->a_w.w_float);
    return 0;
}

inline double message_float(const t_atom *a)
{
    if (a->a_type == atomtype_float) return a->a_w.w_float;
    if (a->a_type == atomtype_long) return static_cast<double>(a->a_w.w_long);
    return 0.0;
}

/* An atom copied field by field. A message's atoms are often stored a field at a time just
   before they are read (a slot's number, a type set alone); loading such an atom whole waits
   until those narrower stores have landed, which costs more than the rest of a hop. */
inline void message_copy(t_atom *to, const t_atom *from)
{
    const int16_t type = from->a_type;
    const t_word word = from->a_w;
    to->a_type = type;
    to->a_w = word;
}
