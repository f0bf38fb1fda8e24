// SPDX-License-Identifier: GPL-3.0-or-later
/* The buffer of the preset being stored: while a preset is collected, objects answer "preset" by
   appending one message each (the object, its class name, a selector and its values). Outside a
   store there is none, and "preset" methods do nothing. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_binbuf.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The buffer being filled, or null outside a store. */
ZOL_INTERNAL t_binbuf *preset_getbuffer(void) ZOL_NOEXCEPT;
/* Puts b (or null) in place as the buffer being filled and answers the one it replaces; the
   caller keeps owning both. */
ZOL_INTERNAL t_binbuf *preset_setbuffer(t_binbuf *b) ZOL_NOEXCEPT;
/* Appends "x <class name> int value" to the buffer being filled; nothing outside a store. */
ZOL_INTERNAL void preset_int(t_object *x, t_atom_long value) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
