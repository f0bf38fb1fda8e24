// SPDX-License-Identifier: GPL-3.0-or-later
/* The operating-system side of file entries and folder listings: the status of one item (kind,
   dates, size), reading every name of a folder with its status, and setting an item's dates.
   Dates here are Unix seconds; the path layer turns them into its own unit. Symbolic links are
   followed, as for every other path call; a link that leads nowhere is left out. Any thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct os_file_status {
    int32_t kind;      /* OS_FILE_ kind (file_os.h) */
    int64_t modified;  /* Unix seconds */
    int64_t accessed;  /* Unix seconds */
    int64_t created;   /* Unix seconds: the birth time where the file system keeps one, else the
                          last status change */
    uint64_t size;     /* bytes; 0 for a folder */
    uint64_t device;   /* with inode, names the item itself whatever links lead to it */
    uint64_t inode;
    int32_t modified_ns; /* nanoseconds past the modified second */
} t_os_file_status;

/* The status of fullname: 0, or the system error code. */
ZOL_INTERNAL int32_t os_file_status(const char *fullname, t_os_file_status *out) ZOL_NOEXCEPT;

/* Called once per item of a folder with its name (no '/') and status; nonzero stops the
   reading. */
typedef int32_t (*t_os_folder_visit)(void *context, const char *name,
                                     const t_os_file_status *status);
/* Visits every item of folder except "." and ".." in the order the system gives: 0, or the
   system error code (a visit that stops the reading is not an error). */
ZOL_INTERNAL int32_t os_folder_read(const char *folder, t_os_folder_visit visit,
                                    void *context) ZOL_NOEXCEPT;
/* As os_folder_read, for the items whose names begin with prefix only; the others are not
   looked at, so a large folder costs a listing and no status per item. */
ZOL_INTERNAL int32_t os_folder_read_prefixed(const char *folder, const char *prefix,
                                             t_os_folder_visit visit, void *context) ZOL_NOEXCEPT;

/* 1 when fullname is a folder of a virtual file system (the process, device and kernel
   tables: /proc, /sys, /dev and their kin), whose tree is no place to look for files; 0
   otherwise, also when it cannot be asked. */
ZOL_INTERNAL int32_t os_folder_isvirtual(const char *fullname) ZOL_NOEXCEPT;

/* Sets the modification and access dates (Unix seconds) of fullname, a file or folder; a null
   pointer leaves that date as it is. 0, or the system error code. */
ZOL_INTERNAL int32_t os_file_setdates(const char *fullname, const int64_t *modified,
                                      const int64_t *accessed) ZOL_NOEXCEPT;

/* Makes the folder fullname (its parent must exist): 0, or the system error code (EEXIST when
   something of that name is there). */
ZOL_INTERNAL int32_t os_folder_create(const char *fullname) ZOL_NOEXCEPT;
/* Removes fullname with everything in it; links inside are removed, never followed, and a link
   named by fullname itself is removed as a link. 0, or the system error code. */
ZOL_INTERNAL int32_t os_tree_remove(const char *fullname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
