// SPDX-License-Identifier: GPL-3.0-or-later
/* File lookup inside the path layer: the two switches the application object sets (the slow
   but complete walk of the search list when the fast cache misses, and whether files may be
   searched for on disk at all), and the list searches the lookups are made of. Main thread. */
#pragma once

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "platform/internal_api.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* The slow search: after a cache miss the search list's folders are asked one by one. Off at
   start ("useslowbutcompletesearching"). */
ZOL_INTERNAL void locatefile_setslowsearch(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t locatefile_getslowsearch(void) ZOL_NOEXCEPT;
/* Whether files missing from the collectives are searched for on disk (the application's
   option "searchformissingfiles", on at start). Off makes every lookup collective-only. */
ZOL_INTERNAL void locatefile_setsearchformissingfiles(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t locatefile_getsearchformissingfiles(void) ZOL_NOEXCEPT;
/* Nonzero when a lookup with these flags may not search folders on disk. */
ZOL_INTERNAL int32_t locatefile_collectiveonly(int32_t flags) ZOL_NOEXCEPT;

/* The item name of folder record (the folder itself for an empty name): flags 0, a folder
   'fold' with ZOL_EXTFILEINFO_FOLDER (a bundle its own type), a file the type the format table
   chooses among the types, or without types its own type. 0, or -1 when it does not exist. */
ZOL_INTERNAL int16_t pathrecord_fileinfo(const t_pathrecord *record, const char *name,
                                         t_extfileinfo *info, const t_fourcc *types,
                                         int16_t count, int32_t sniff) ZOL_NOEXCEPT;

/* Each folder of list in order: the item must exist, its creator equal creator when that is
   nonzero, and its type be one of the count types (any for count <= 0). 0 with *path and
   *type set, else -1. */
ZOL_INTERNAL int32_t pathlist_findfile(t_pathlist_node **list, const char *name, int16_t *path,
                                       t_fourcc *type, const t_fourcc *types, t_fourcc creator,
                                       int16_t count) ZOL_NOEXCEPT;
/* For a name without a suffix of the types: name + each suffix of each type in order, along
   list; the first existing item wins whatever its type and name (ZOL_PATH_MAX bytes) is
   rewritten with the suffix. 0 or -1. */
ZOL_INTERNAL int32_t pathlist_findfile_suffixes(t_pathlist_node **list, char *name,
                                                int16_t *path, t_fourcc *type,
                                                const t_fourcc *types,
                                                int16_t count) ZOL_NOEXCEPT;
/* pathlist_findfile_suffixes over the open collectives; *yields as xpcoll_locatefile. */
ZOL_INTERNAL int32_t collective_findfile_suffixes(char *name, int16_t *path, t_fourcc *type,
                                                  const t_fourcc *types, int16_t count,
                                                  int32_t *yields) ZOL_NOEXCEPT;
/* The default list's folders with the types (content sniffed), then with their suffixes. */
ZOL_INTERNAL int32_t defaultlist_findfile(char *name, int16_t *path, t_fourcc *type,
                                          const t_fourcc *types, int16_t count) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
