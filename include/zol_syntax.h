// SPDX-License-Identifier: GPL-3.0-or-later
/* The code editor's word lists, which colour the words of a syntax (a file extension). */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Adds name, once, to a syntax's word list: ".js" core words (tokenClass 0) or object words,
   ".expr" core or user functions, ".lua" core or user words (kept, read by no tokeniser). Other
   syntaxes are ignored. The lists have no lock: a call from another thread is deferred to the
   main thread. */
ZOL_API void syntax_addtoken(t_symbol *syntax, t_symbol *name, t_atom_long tokenClass) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
