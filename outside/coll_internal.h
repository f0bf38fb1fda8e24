// SPDX-License-Identifier: GPL-3.0-or-later
/* The least "coll": named stores of indexed entries. Its shared data is reached through the
   calls of zol_coll.h. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_coll.h"

ZOL_EXTERN_C_BEGIN

/* Makes "coll" (in "box") and its shared data class "coll_data" (in "nobox"). */
ZOL_INTERNAL void coll_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
