// SPDX-License-Identifier: GPL-3.0-or-later
/* Items of one folder record: dates, size, opening, making, deleting and renaming. Names are single components
   of the folder. Any thread. */
#pragma once

#include <cstdint>

#include "kernel/files/paths/path_internal.h"
#include "zol_sysfile.h"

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
/* Opens the file name of the folder into *handle (0 on failure). With create: for reading and
   writing, made when missing and kept when there. Otherwise only an existing file, for writing
   (permission 2), reading and writing (3) or reading (any other). 0, or the system's error
   number. */
ZOL_INTERNAL int32_t pathrecord_createfile(const t_pathrecord *record, const char *name,
                                           t_ptr_int *handle, int16_t permission,
                                           int16_t create) ZOL_NOEXCEPT;
/* Makes the folder name in the record's folder and writes its record, named and keyed but not
   registered. An existing folder is kept (replace 0) or deleted with its contents and made
   anew (replace 1). 0, or the system's error number. */
ZOL_INTERNAL int32_t pathrecord_createfolder(const t_pathrecord *record, const char *name,
                                             t_pathrecord *made, int16_t replace) ZOL_NOEXCEPT;
/* Turns the record into its folder's parent's record: 0, or -1 for the root (record unchanged). */
ZOL_INTERNAL int32_t pathrecord_self_parent(t_pathrecord *record) ZOL_NOEXCEPT;
/* The record's name, absolute, in slash style, into out (ZOL_PATH_MAX bytes). 0 or -1. */
ZOL_INTERNAL int32_t pathrecord_tofullname(const t_pathrecord *record, char *out) ZOL_NOEXCEPT;
/* The full name of item name of the record's folder into out (ZOL_PATH_MAX bytes), absolute in
   slash style; the folder's own name for an empty name. With check, the item must exist.
   0 or -1. */
ZOL_INTERNAL int32_t path_joinname(const t_pathrecord *record, const char *name, char *out,
                                   int32_t check) ZOL_NOEXCEPT;
/* pathrecord_createfile into a new file record (*file null on failure). 0, or the system's error
   number. */
ZOL_INTERNAL int32_t sysfile_openinrecord(const t_pathrecord *record, const char *name,
                                          t_sysfile **file, int16_t permission,
                                          int16_t create) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
