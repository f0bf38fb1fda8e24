// SPDX-License-Identifier: GPL-3.0-or-later
/* File type codes from a message's atoms, as the file modules take them: every symbol atom
   gives the code of its first four characters (blanks fill a shorter one); other atoms are
   skipped. */
#pragma once

#include "zol_atom.h"
#include "zol_fileformat.h"

/* Writes the codes of the first `examined` atoms of av into out, at most room of them, after
   the `count` already there; the new count. */
int16_t typecodes_fromatoms(t_fourcc *out, int16_t count, int16_t room, int32_t ac,
                            const t_atom *av, int32_t examined) noexcept;
