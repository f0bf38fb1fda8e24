// SPDX-License-Identifier: GPL-3.0-or-later
/* What the styled accessors need of the style objects beyond the exported calls: telling a
   style from another object, whether a candidate answers a key for an object, and a style's
   parent as seen from an object. Main thread. */
#pragma once

#include "zol_object.h"

/* 1 when x is a style object (the default style included). */
int32_t style_is(t_object *x) noexcept;
/* Whether candidate answers key for object: a style that defines it for object's class, the
   default style always, any other candidate when key is local to it. */
int32_t style_answers(t_object *candidate, t_object *object, t_symbol *key) noexcept;
/* The names of the styled attributes of x's class, sorted, in a new sysmem block. */
t_zol_err style_stylenames(t_object *x, t_atom_long *count, t_symbol ***names) noexcept;
/* Redraws every box of patcher and tells every cord "linechanged". */
void style_refreshpatcher(t_object *patcher) noexcept;
