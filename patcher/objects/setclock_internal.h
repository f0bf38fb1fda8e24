// SPDX-License-Identifier: GPL-3.0-or-later
/* The object maker's "setclock" entry. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Name, optional mode, optional factor. The class is made the first time and kept for the
   process. Null, with "setclock: bad arguments" against the box being made, when the first
   argument is missing or not a symbol. */
ZOL_INTERNAL void *setclock_make(t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
