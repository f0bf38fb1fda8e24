// SPDX-License-Identifier: GPL-3.0-or-later
/* The defaults behind object_attr_getdirty, as the kernel and its tests see them. */
#pragma once

#include "platform/internal_api.h"
#include "zol_attr.h"

ZOL_EXTERN_C_BEGIN

/* Drops the loaded defaults, so the next query looks for the file again. Main thread. */
ZOL_INTERNAL void attr_dirty_forgetdefaults(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
