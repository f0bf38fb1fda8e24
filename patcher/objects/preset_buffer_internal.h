// SPDX-License-Identifier: GPL-3.0-or-later
/* The buffer of the preset being stored (the thing bound to "_preset"): while a preset is
   collected, objects answer "preset" by appending one message each (the object, its class name,
   a selector and its values). Outside a store there is none, and "preset" methods do nothing.
   The calls objects use are exported (zol_preset.h). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_binbuf.h"
#include "zol_object.h"
#include "zol_preset.h"

ZOL_EXTERN_C_BEGIN

/* The buffer being filled, or null outside a store. */
ZOL_INTERNAL t_binbuf *preset_getbuffer(void) ZOL_NOEXCEPT;
/* Puts b (or null) in place as the buffer being filled and answers the one it replaces; the
   caller keeps owning both. */
ZOL_INTERNAL t_binbuf *preset_setbuffer(t_binbuf *b) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
