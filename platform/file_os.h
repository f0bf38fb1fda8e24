// SPDX-License-Identifier: GPL-3.0-or-later
/* The operating-system side of the path layer's least needs: what kind of item a full name
   names, and finding an item of a folder by name. Names are UTF-8 and case-sensitive, as the
   Linux file system keeps them; the ASCII case-insensitive fallback lets documents and modules
   named on other systems still be found. Any thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum e_os_file_kind { OS_FILE_NONE = 0, OS_FILE_FILE = 1, OS_FILE_FOLDER = 2 };

/* What the full name names, following symbolic links: OS_FILE_ kind. Anything that exists and
   is not a folder counts as a file. */
ZOL_INTERNAL int32_t os_file_kind(const char *fullname) ZOL_NOEXCEPT;
/* 1 when the full name names a regular file (following symbolic links), else 0: a FIFO, a
   socket or a device named where a settings or definition file belongs would block a reader
   or never end, so such readers refuse it by name first. */
ZOL_INTERNAL int32_t os_file_isregular(const char *fullname) ZOL_NOEXCEPT;

/* Finds the item name in folder: the exact name first, then the entry whose name equals it
   ignoring ASCII case (the first such in byte order when several do). 0 with the name as stored
   on disk in out (size bytes, NUL included), or -1 when there is none or it does not fit. */
ZOL_INTERNAL int32_t os_folder_findname(const char *folder, const char *name, char *out,
                                        size_t size) ZOL_NOEXCEPT;

/* Where the runtime's names meet the file system. A conformed absolute name in native style is
   the Linux name itself, byte for byte: nothing is converted or normalised on the way, so a
   name read from a folder opens that same item. Trailing '/' are cut (the root keeps its own)
   and names that are not absolute (a drive letter from another system, "C:/x") are refused
   before any system call, as missing items. */

/* The native form of fullname into out (size bytes): 0, or -1 when it is not absolute or does
   not fit. */
ZOL_INTERNAL int32_t os_file_systemname(const char *fullname, char *out,
                                        size_t size) ZOL_NOEXCEPT;
/* Copies the file source over destination (replacing it): 0, or the system error code. The
   copy is written beside the destination and renamed over it, so a failed copy leaves the old
   destination whole. */
ZOL_INTERNAL int32_t os_file_copy(const char *source, const char *destination) ZOL_NOEXCEPT;
/* Moves source to destination, also across file systems: 0, or the system error code. */
ZOL_INTERNAL int32_t os_file_move(const char *source, const char *destination) ZOL_NOEXCEPT;

/* The size in bytes of the file fullname: 0, or the system error code (errno). */
ZOL_INTERNAL int32_t os_file_size(const char *fullname, int64_t *size) ZOL_NOEXCEPT;
/* Reads at most size bytes from the start of fullname into buffer; *got receives the count read
   (less than size when the file is shorter). 0, or the system error code; ENXIO for anything
   but a regular file, refused without waiting (a FIFO with no writer). */
ZOL_INTERNAL int32_t os_file_readinto(const char *fullname, void *buffer, size_t size,
                                      size_t *got) ZOL_NOEXCEPT;
/* 1 when fullname is a file of exactly these size bytes, else 0 (also when it can't be read):
   a save that would change nothing can skip the write and its flush to disk. */
ZOL_INTERNAL int32_t os_file_holds(const char *fullname, const void *data,
                                   size_t size) ZOL_NOEXCEPT;
/* Saves size bytes as fullname: writes them into the new file tempname (which must not exist:
   EEXIST is returned untouched), flushes it to disk and renames it over fullname, so fullname is
   either its old self or whole. On any failure the temporary file is removed and fullname is
   left alone. 0, or the system error code. Both names must lie in one folder. */
ZOL_INTERNAL int32_t os_file_replacewith(const char *fullname, const char *tempname,
                                         const void *data, size_t size) ZOL_NOEXCEPT;

/* Makes the file readable and writable by its owner only (0600). 0, or the system error code. */
ZOL_INTERNAL int32_t os_file_makeprivate(const char *fullname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
