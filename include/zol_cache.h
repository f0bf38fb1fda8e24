// SPDX-License-Identifier: GPL-3.0-or-later
/* The cache folder: "Cache" in the user's preferences folder, where previews, lesson pictures
   and snapshot lists keep files they made, with an index "cacheinfo.json" of when each item was
   last used and which source file it was made from. Main thread. */
#pragma once

#include <stdint.h>

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes the folder and reads the index on first use; nothing afterwards. */
ZOL_API void zolcache_get(void) ZOL_NOEXCEPT;
/* The cache folder's path id, 0 when it could not be made. */
ZOL_API int16_t zolcache_getpath(void) ZOL_NOEXCEPT;
/* Records a use of item now, and with a source folder and file name, the source's full path
   and modification date. The index is saved at once and again from the queue. */
ZOL_API void zolcache_usefile(const char *item, int16_t path, const char *filename) ZOL_NOEXCEPT;
/* 1 when the index has item and, with a path id, the entry still describes that source file
   (same full path, same modification date); else 0. */
ZOL_API int32_t zolcache_checkfile(const char *item, int16_t path,
                                   const char *filename) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
