// SPDX-License-Identifier: GPL-3.0-or-later
/* Substitutions for object names typed into object boxes: a name stands for a list of atoms
   that the box makes instead. Defined by start-up message files through the application
   receiver's "definesubstitution"; a later definition of a name replaces the earlier one.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Stores a copy of the ac atoms of av as the replacement of name; nothing for a null name or
   no atoms. */
ZOL_INTERNAL void newobj_definesubstitution(t_symbol *name, int32_t ac,
                                            const t_atom *av) ZOL_NOEXCEPT;
/* The replacement of name: its atom count, with *av pointing at atoms kept by the table (valid
   until name is defined again); 0 and null when name has none. */
ZOL_INTERNAL int32_t newobj_substitution(t_symbol *name, const t_atom **av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
