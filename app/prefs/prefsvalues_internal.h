// SPDX-License-Identifier: GPL-3.0-or-later
/* What a settings file may hold for one attribute: a value of the attribute's type, in one
   piece, of a sane length. A value that is not is kept out, so the attribute keeps the value it
   had (its default at start-up) instead of whatever a setter makes of null, a dictionary or a
   word where a number belongs. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

/* The longest text a file may give a text or list attribute, in bytes: a path's worth. */
#define PREFS_TEXT_MAX 4096

/* Null when the atoms suit an attribute of the type ("char", "long", "float64", "symbol",
   "atom" ...; any value suits an attribute with no type or another type), else a few words on
   what is wrong with them ("not a number", "null", ...), for a warning that names the key. */
ZOL_INTERNAL const char *prefs_valueproblem(t_symbol *type, int32_t count,
                                            const t_atom *atoms) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
