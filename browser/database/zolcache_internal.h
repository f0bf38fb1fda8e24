// SPDX-License-Identifier: GPL-3.0-or-later
/* The cache folder's state made anew: for a run that changes the folder under it. */
#pragma once

#include "platform/internal_api.h"
#include "zol_cache.h"

ZOL_EXTERN_C_BEGIN

/* Drops the index and the folder found, so the next cache call finds and reads them again. */
ZOL_INTERNAL void zolcache_forget(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
