// SPDX-License-Identifier: GPL-3.0-or-later
/* Messages as atoms (the selector of "anything" first), cut to the size limit, and the
   integer values that arguments and indices read from atoms. */
#include <cmath>
#include <cstring>

#include "listops.h"

// A negative count or a null array adds no atoms. The cut drops the tail: with limit 4, a selector
// and five arguments keep the selector and the first three. The result points at av and owns
// nothing.
listops_input listops_input_make(const t_listops *x, t_symbol *head, int32_t ac,
                                 const t_atom *av)
{
    int64_t n = (head ? 1 : 0) + (ac > 0 && av ? ac : 0);
    if (n > x->limit) n = x->limit;
    return {head, av, static_cast<int32_t>(n)};
}

// A selector shifts the arguments by one, so i = 1 reads av[0]. The index must lie in 0 to n - 1.
t_atom listops_input::at(int32_t i) const
{
    if (!head) return av[i];
    if (i > 0) return av[i - 1];
    t_atom a;
    atom_setsym(&a, head);
    return a;
}

void listops_input::copy_to(t_atom *dst) const
{
    int32_t k = 0;
    if (head && n > 0) {
        atom_setsym(dst, head);
        k = 1;
    }
    if (n > k) std::memcpy(dst + k, av, sizeof(t_atom) * static_cast<size_t>(n - k));
}

t_atom_long listops_atom_long(const t_atom *a)
{
    if (!a) return 0;
    if (a->a_type == atomtype_long) return a->a_w.w_long;
    if (a->a_type != atomtype_float) return 0;
    double f = std::trunc(a->a_w.w_float);
    if (std::isnan(f)) return 0;
    // This constant rounds to 2 to the power 63 as a double, so the test also stops that value,
    // whose cast would be undefined.
    if (f >= 9223372036854775807.0) return INT64_MAX;
    if (f <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<t_atom_long>(f);
}

int32_t listops_atom_arg(const t_atom *a)
{
    if (!a) return 0;
    // Integers keep their low 32 bits, so 4294967297 gives 1, while floats are clamped.
    if (a->a_type == atomtype_long)
        return static_cast<int32_t>(static_cast<uint32_t>(a->a_w.w_long));
    if (a->a_type != atomtype_float) return 0;
    double f = std::trunc(a->a_w.w_float);
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(f);
}
