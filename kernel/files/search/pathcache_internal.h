// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache: every file of a set of folders, indexed by full name and by base name,
   so a file is found by name without asking the disk about every folder of the search path.
   One process-wide instance mirrors the search list; other subsystems may make their own. */
#pragma once

#include "kernel/files/search/pathcache.h"
#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

struct fileinfo;

typedef void (*t_pathcache_changed)(void *argument, int16_t path);

/* The process-wide instance, null before pathcache_create. */
ZOL_INTERNAL t_object *pathcache_global(void) ZOL_NOEXCEPT;
/* Makes the process-wide instance (freeing one that exists, with a debugger line), with
   pathlist_rescan as its change callback, and adds every folder of the search list. */
ZOL_INTERNAL void pathcache_create(void) ZOL_NOEXCEPT;
/* Frees the process-wide instance (quit, tests). */
ZOL_INTERNAL void pathcache_destroy(void) ZOL_NOEXCEPT;
/* The function called as (argument, path) on the main thread when a cached folder changes. */
ZOL_INTERNAL void pathcache_setcallback(t_object *cache, t_pathcache_changed callback,
                                        void *argument) ZOL_NOEXCEPT;

/* Forgets folder path and its files; nothing when it is not cached. */
ZOL_INTERNAL void pathcache_removefolder(t_object *cache, int16_t path) ZOL_NOEXCEPT;
/* Caches one file of path; folder is its folder entry or null for a file added on its own;
   info may be null (then size and date are read from disk). The new file entry, or null. */
ZOL_INTERNAL t_object *pathcache_addentry(t_object *cache, t_object *folder, const char *name,
                                          int16_t path, const struct fileinfo *info) ZOL_NOEXCEPT;
/* Forgets one file of the process-wide instance (lowername: the name in lower case). 0 or -1. */
ZOL_INTERNAL int32_t pathcache_dropfile(const char *lowername, int16_t path) ZOL_NOEXCEPT;
/* The report of the process-wide instance on the debugger output ("dumppathcache"). */
ZOL_INTERNAL void pathcache_fast_dump(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
