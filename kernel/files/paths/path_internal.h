// SPDX-License-Identifier: GPL-3.0-or-later
/* The path table inside the path layer: folder records and their identifiers. */
#pragma once

#include "platform/internal_api.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* One folder. A value: callers copy it freely. */
typedef struct pathrecord {
    int16_t id;               /* its identifier, 0 until registered */
    char name[ZOL_PATH_MAX];  /* absolute, no trailing '/' except on the root */
    t_symbol *key;            /* pathrecord_key of the name: one key, one folder */
} t_pathrecord;

enum { PATH_TABLE_SLOTS_MAX = 32768 };  /* identifiers -1 to -32768 */

/* The key of a folder name: the exact name as a symbol, since Linux folder names differ by
   letter case. */
ZOL_INTERNAL t_symbol *pathrecord_key(const char *name) ZOL_NOEXCEPT;
/* Fills record from the full name of an existing folder in any style (conformed to the native
   absolute form, trailing '/' removed). 0, or -1 when the name is not absolute or names no
   folder; the record's name is then empty. */
ZOL_INTERNAL int32_t pathrecord_fromsystemname(t_pathrecord *record,
                                               const char *name) ZOL_NOEXCEPT;
/* The identifier of the registered folder with the record's id or key, written into the record
   too; 0 when none. */
ZOL_INTERNAL int16_t pathtable_find(t_pathrecord *record) ZOL_NOEXCEPT;
/* Registers a copy of the record under the next free identifier, written into the record too;
   0 when the table is full or memory is short. Does not look for the folder first. */
ZOL_INTERNAL int16_t pathtable_add(t_pathrecord *record) ZOL_NOEXCEPT;
/* The record's id when set, else the registered folder's, else a new registration's. */
ZOL_INTERNAL int16_t pathtable_getid(t_pathrecord *record) ZOL_NOEXCEPT;
/* Slots of the table (1024 at first, 512 more at each growth) and the highest slot used. */
ZOL_INTERNAL int32_t pathtable_capacity(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t pathtable_highest(void) ZOL_NOEXCEPT;
/* The record of the folder holding record's folder: 0, or -1 for the root or a folder that
   no longer exists. */
ZOL_INTERNAL int32_t pathrecord_parent(const t_pathrecord *record,
                                       t_pathrecord *parent) ZOL_NOEXCEPT;
/* The registered record of path (0: the default path's), or null; an empty slot below the
   capacity says so on the debug output. Records never change or go away, so the pointer
   stays good; callers still copy what they keep. */
ZOL_INTERNAL const t_pathrecord *path_indexlookup(int16_t path) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
