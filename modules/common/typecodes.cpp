// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/typecodes.h"

// Appends type codes for the symbol atoms among the first examined ones until out holds room
// codes. Skipped atoms still use up the examined limit; a null av or negative ac returns count
// unchanged.
int16_t typecodes_fromatoms(t_fourcc *out, int16_t count, int16_t room, int32_t ac,
                            const t_atom *av, int32_t examined) noexcept
{
    if (!av || ac < 0) return count;
    if (ac > examined) ac = examined;
    for (int32_t i = 0; i < ac && count < room; ++i) {
        if (atom_gettype(&av[i]) != atomtype_sym) continue;
        out[count++] = fileformat_symboltotype(atom_getsym(&av[i]));
    }
    return count;
}
