// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache: which search-path folder holds a file of a given name, taken once from
   the folders on the search path so later look-ups need not walk them. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Forgets what it held and records the files of every search-path folder, in search order;
   a name found in two folders keeps the earlier one. */
ZOL_INTERNAL void pathcache_build(void) ZOL_NOEXCEPT;
/* The folder holding the file name (exact name) in *out_path: 0, or -1 when the cache does
   not know it or an argument is null. */
ZOL_INTERNAL int32_t pathcache_lookup(const char *name, int16_t *out_path) ZOL_NOEXCEPT;
/* Empties the cache. */
ZOL_INTERNAL void pathcache_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
