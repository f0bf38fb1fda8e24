// SPDX-License-Identifier: GPL-3.0-or-later
/* The counts the older allocation calls keep: one pair (blocks given, blocks taken back) for
   the general pool, which getbytes and freebytes draw on, and one for the 16-byte pool, which
   nothing draws on any more. The application receiver posts and clears them. Any thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum { GETBYTES_POOL_GENERAL = 0, GETBYTES_POOL_16 = 1 };

/* The pool's counts; either out pointer may be null. An unknown pool gives 0 and 0. */
ZOL_INTERNAL void getbytes_counts(int32_t pool, int32_t *given, int32_t *taken) ZOL_NOEXCEPT;
/* Sets both counts of both pools to 0. */
ZOL_INTERNAL void getbytes_resetcounts(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
