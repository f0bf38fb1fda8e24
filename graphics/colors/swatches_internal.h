// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour swatches: the built-in swatches, saved to "swatches.zolswatches" in the
   preferences folder only when they changed since start-up. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Quit: writes the swatches when they changed. 1 when written, 0 when nothing changed. */
ZOL_INTERNAL int32_t swatches_write(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
