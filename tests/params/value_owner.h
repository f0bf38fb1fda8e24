// SPDX-License-Identifier: GPL-3.0-or-later
/* What the parameter tests' owner classes share: the value an owner shows, read and written
   through its "getvalueof" and "setvalueof" methods. Any record with a double field named
   value serves. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

namespace value_owner {

template <class Owner>
t_zol_err getvalueof(Owner *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

template <class Owner>
t_zol_err setvalueof(Owner *x, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

}  // namespace value_owner
