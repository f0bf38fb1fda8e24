// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour swatches' quit step (the table itself: swatches.h). Main thread. */
#pragma once

#include "graphics/colors/swatches.h"

ZOL_EXTERN_C_BEGIN

/* Quit: writes "swatches.zolswatches" in the preferences folder when the table changed. 1 when
   written, 0 when nothing changed or the folder is missing. */
ZOL_INTERNAL int32_t swatches_write(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
