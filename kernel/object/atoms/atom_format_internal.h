// SPDX-License-Identifier: GPL-3.0-or-later
/* The 32-bit members of the typed array conversions: used by the 'L' format letter, not part of
   the exported interface. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL t_zol_err atom_getint_array(int32_t ac, const t_atom *av, int32_t count,
                                         int32_t *values) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err atom_setint_array(int32_t ac, t_atom *av, int32_t count,
                                         const int32_t *values) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
