// SPDX-License-Identifier: GPL-3.0-or-later
/* Fast path caches of their own for the layers above the kernel (a project's search path):
   every file of a set of folders, found by name without asking the disk about each folder.
   A cache is filled and read by one thread at a time: a look-up forgets a file that has gone
   from disk, so look-ups change the cache too. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* A new cache with slots buckets per table (101 when slots <= 0); null when it cannot be made.
   Freed with object_free. */
ZOL_INTERNAL t_object *pathcache_new(long slots) ZOL_NOEXCEPT;
/* Caches the files of folder path (not of its subfolders): 0, or -1 when it is skipped or
   cannot be listed. A folder cached already is read again. */
ZOL_INTERNAL int32_t pathcache_addfolder(t_object *cache, int16_t path) ZOL_NOEXCEPT;
/* 1 when folder path is cached, else 0. */
ZOL_INTERNAL int32_t pathcache_hasfolder(t_object *cache, int16_t path) ZOL_NOEXCEPT;
/* Finds name (a buffer of ZOL_PATH_MAX bytes, rewritten with the name on disk) by base name
   with types, or by full name: 0 with *path and *type set (and *entry when given), else -1. */
ZOL_INTERNAL int32_t pathcache_lookup(t_object *cache, char *name, int16_t *path, t_fourcc *type,
                                      const t_fourcc *types, int16_t count,
                                      t_object **entry) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
