// SPDX-License-Identifier: GPL-3.0-or-later
/* Describing an object's state to the preset box. While a preset box stores a slot it binds
   the symbol "_preset" to a message buffer and "_presetobj" to the slot; an object answering
   "preset" appends one message per state it keeps (itself, its class name, the selector that
   brings the state back, the values). Outside a store nothing is bound and these calls do
   nothing. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Appends "x <class name> int n". */
ZOL_API void preset_int(t_object *x, t_atom_long n) ZOL_NOEXCEPT;
/* Appends "x <class name> set n". */
ZOL_API void preset_set(t_object *x, t_atom_long n) ZOL_NOEXCEPT;
/* Appends one message built from the letters as binbuf_vinsert does ("ossl" for the object,
   its class name, a selector and an integer); the caller gives the object, its class name and
   the selector first. */
ZOL_API void preset_store(const char *format, ...) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
