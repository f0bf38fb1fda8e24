// SPDX-License-Identifier: GPL-3.0-or-later
/* Key shortcuts defined by the application receiver's "shortcut" message: a key with the text
   of a message, kept in definition order for the life of the process. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

/* With at least two atoms, appends a shortcut: a copy of the first atom as its key and the
   text of the others, each followed by a blank but the last (integers in decimal, floats with
   six decimals, symbols as they are, objects by their class name, "$N" and "$name" for dollar
   atoms, the second without its blank; semicolons and commas add nothing). Fewer atoms do
   nothing. */
ZOL_INTERNAL void shortcut_define(int32_t ac, const t_atom *av) ZOL_NOEXCEPT;
/* How many shortcuts were defined, and the index-th (from 0): 0 with *key and *text set, else
   -1. */
ZOL_INTERNAL int32_t shortcut_count(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err shortcut_get(int32_t index, t_atom *key, t_symbol **text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
