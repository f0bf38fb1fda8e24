// SPDX-License-Identifier: GPL-3.0-or-later
/* The "tabledata" class: a named array of 32-bit integers that expressions reach by name. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers "tabledata" in "nobox" (once). Main thread. */
ZOL_INTERNAL void tabledata_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
