// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up of the global symbols. */
#pragma once

#include "platform/internal_api.h"
#include "zol_globalsymbol.h"

ZOL_EXTERN_C_BEGIN

/* Makes the "globalsymbol" class and the "symobject" class (in "nobox"); a second call does
   nothing. */
ZOL_INTERNAL void globalsymbol_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
