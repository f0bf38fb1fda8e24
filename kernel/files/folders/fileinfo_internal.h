// SPDX-License-Identifier: GPL-3.0-or-later
/* File entries: what the path layer knows of one item on disk (its full name, whether it is a
   folder, its type, dates and size), and the path layer's date unit, seconds since
   1 January 1904, 00:00 UTC. An entry made by a folder listing carries its dates and size
   already; one made from a name asks the system when they are first wanted. */
#pragma once

#include "kernel/files/paths/path_internal.h"
#include "platform/folder_os.h"
#include "platform/internal_api.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* Seconds from 1 January 1904 to 1 January 1970. */
#define ZOL_DATE_UNIX_OFFSET 2082844800ULL

#define ZOL_FILEINFO_FOLDER 0x1  /* the item is a folder */
#define ZOL_FILEINFO_ALIAS 0x2   /* never set on this platform */
#define ZOL_FILEINFO_TYPED 0x4   /* type holds the item's type */

typedef struct fileinfo {
    int32_t flags;           /* ZOL_FILEINFO_ bits */
    int16_t parent;          /* path id of the folder holding the item; 0 until known */
    char name[ZOL_PATH_MAX]; /* full name, absolute, no trailing '/' except on the root */
    t_fourcc type;           /* valid with ZOL_FILEINFO_TYPED */
    uint64_t created;        /* path-layer date; nonzero also means the fields below are set */
    uint64_t modified;
    uint64_t accessed;
    uint64_t size;           /* bytes */
} t_fileinfo;

/* Unix seconds to a path-layer date and back; instants before 1904 become 0. */
ZOL_INTERNAL uint64_t fileinfo_datefromunix(int64_t seconds) ZOL_NOEXCEPT;
ZOL_INTERNAL int64_t fileinfo_datetounix(uint64_t date) ZOL_NOEXCEPT;

/* Takes the dates and size of the entry from status (one item of a folder listing). */
ZOL_INTERNAL void fileinfo_fillstatus(t_fileinfo *entry,
                                      const t_os_file_status *status) ZOL_NOEXCEPT;
/* The entry of the existing item fullname (any style; trailing separators removed, the root
   keeps its own). 0, or -1 when it does not exist; the entry is cleared first. */
ZOL_INTERNAL int32_t fileinfo_fromfullpath(t_fileinfo *entry, const char *fullname) ZOL_NOEXCEPT;
/* The entry of item name of folder record (the folder itself for a null or empty name), its
   parent the folder's id. 0 or -1. */
ZOL_INTERNAL int32_t fileinfo_fromrecord(const t_pathrecord *record, t_fileinfo *entry,
                                         const char *name) ZOL_NOEXCEPT;
/* fileinfo_fromfullpath for path 0, else fileinfo_fromrecord of path's record (-1 when the path
   is unknown). */
ZOL_INTERNAL int32_t fileinfo_frompath(t_fileinfo *entry, int16_t path,
                                       const char *name) ZOL_NOEXCEPT;
/* The parent's id, registering the folder of the entry's name when not known; 0 for none. */
ZOL_INTERNAL int16_t fileinfo_getparentpath(t_fileinfo *entry) ZOL_NOEXCEPT;
/* 1 for a bundle folder, with its type kept in the entry; else 0. A folder is a bundle when its
   suffix is ".zxb" or a suffix the format table flags ZOL_FILEFORMAT_BUNDLE. */
ZOL_INTERNAL int32_t fileinfo_isbundle(t_fileinfo *entry) ZOL_NOEXCEPT;
/* 1 when fullname (no trailing '/') would be a bundle if it is a folder, type in *type (may be
   null). Looks at the name only. */
ZOL_INTERNAL int32_t fileinfo_isbundlename(const char *fullname, t_fourcc *type) ZOL_NOEXCEPT;
/* The item's type, kept in the entry: a bundle's type, 'fold' for other folders, the format
   table's for a file (content sniffed with sniff nonzero), 0 when it has none. */
ZOL_INTERNAL t_fourcc fileinfo_gettype(t_fileinfo *entry, int32_t sniff) ZOL_NOEXCEPT;
/* Dates and size, from the entry when it has them, else from the system; each output that is
   given is zeroed first and stays 0 on failure. 0 or -1. */
ZOL_INTERNAL int32_t fileinfo_query(t_fileinfo *entry, uint64_t *modified, uint64_t *accessed,
                                    uint64_t *created, uint64_t *size) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fileinfo_getsize(t_fileinfo *entry, uint64_t *size) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fileinfo_getmoddate(uint64_t *date, t_fileinfo *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fileinfo_getcreationdate(uint64_t *date, t_fileinfo *entry) ZOL_NOEXCEPT;
/* Sets the modification and access dates of the item (files and folders); a null pointer leaves
   that date alone. The creation date cannot be set on Linux and is ignored. 0 or -1. */
ZOL_INTERNAL int32_t fileinfo_setdates(t_fileinfo *entry, const uint64_t *modified,
                                       const uint64_t *accessed,
                                       const uint64_t *created) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
