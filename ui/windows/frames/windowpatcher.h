// SPDX-License-Identifier: GPL-3.0-or-later
/* The locked, unscrolled patcher behind one of the program's own windows (console, file
   preferences, conflicts): made from a text of patcher attributes and a title. */
#pragma once

#include "zol_object.h"

/* The patcher of the attribute text ("@defrect ... @toolbarid ..."), titled as given: the
   title joins the patcher's dictionary as it is, never parsed, so blanks stay. 0 when the
   text does not parse or the patcher cannot be made. */
t_object *windowpatcher_new(const char *attributes, t_symbol *title) noexcept;
