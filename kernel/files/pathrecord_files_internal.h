// SPDX-License-Identifier: GPL-3.0-or-later
/* Items of one folder record: dates, size, deleting and renaming. Names are single components
   of the folder. Any thread. */
#pragma once

#include <cstdint>

#include "kernel/files/path_internal.h"

ZOL_EXTERN_C_BEGIN

/* The modification date of the folder itself into *date (0 on failure). 0 or -1. */
ZOL_INTERNAL int32_t pathrecord_getmoddate(const t_pathrecord *record,
                                           uint64_t *date) ZOL_NOEXCEPT;
/* The modification date and size of item name into the outputs given (both 0 on failure).
   0 or -1. */
ZOL_INTERNAL int32_t pathrecord_sizedate(const t_pathrecord *record, const char *name,
                                         uint64_t *date, uint64_t *size) ZOL_NOEXCEPT;
/* Deletes the existing file name; renames the existing item name to newname in the same
   folder (an item of that name is replaced). 0, or the system's error number. */
ZOL_INTERNAL int32_t pathrecord_deletefile(const t_pathrecord *record,
                                           const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t pathrecord_renamefile(const t_pathrecord *record, const char *name,
                                           const char *newname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
