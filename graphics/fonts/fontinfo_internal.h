// SPDX-License-Identifier: GPL-3.0-or-later
/* The font number tables behind zol_fontinfo.h. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Fills the tables from the built-in list; a second call does nothing. */
ZOL_INTERNAL void fontinfo_build(void) ZOL_NOEXCEPT;
/* Enters number and name in both tables (building them first when needed), replacing earlier
   entries of that number and of that name. */
ZOL_INTERNAL void fontinfo_set(int16_t number, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
