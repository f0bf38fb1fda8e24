// SPDX-License-Identifier: GPL-3.0-or-later
/* Open files on Linux, by descriptor: the system side of the kernel's open-file records. Every
   call answers 0 or the system error code (errno) and retries reads and writes that a signal
   cut short. Any thread; a descriptor is used by one thread at a time. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* How os_sysfile_open opens a file. */
enum e_os_open {
    OS_OPEN_READ = 1,       /* an existing file, for reading */
    OS_OPEN_WRITE = 2,      /* an existing file, for writing */
    OS_OPEN_READWRITE = 3,  /* an existing file, for reading and writing */
    OS_OPEN_CREATE = 4,     /* reading and writing, made when missing, contents kept */
    OS_OPEN_CREATENEW = 5,  /* reading and writing, a new file: EEXIST when the name exists */
};

/* Opens fullname; the descriptor goes to *descriptor. Folders are refused (EISDIR); for
   OS_OPEN_READ so is anything else that is not a regular file (ENXIO), at once: opening a FIFO
   that no one writes, or reading a device, would wait for ever. */
ZOL_INTERNAL int32_t os_sysfile_open(const char *fullname, int32_t how,
                                     int32_t *descriptor) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_sysfile_close(int32_t descriptor) ZOL_NOEXCEPT;
/* Reads up to size bytes at the file position; *got receives the count (0 at the end). */
ZOL_INTERNAL int32_t os_sysfile_read(int32_t descriptor, void *buffer, size_t size,
                                     size_t *got) ZOL_NOEXCEPT;
/* Writes all size bytes at the file position unless an error stops it; *done the count. */
ZOL_INTERNAL int32_t os_sysfile_write(int32_t descriptor, const void *bytes, size_t size,
                                      size_t *done) ZOL_NOEXCEPT;
/* whence: 0 from the start, 1 from the current position, 2 from the end; *position gets the
   new position from the start (may be null). */
ZOL_INTERNAL int32_t os_sysfile_seek(int32_t descriptor, int64_t offset, int32_t whence,
                                     int64_t *position) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_sysfile_size(int32_t descriptor, int64_t *size) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_sysfile_truncate(int32_t descriptor, int64_t size) ZOL_NOEXCEPT;
/* Flushes the file's bytes to the disk. */
ZOL_INTERNAL int32_t os_sysfile_sync(int32_t descriptor) ZOL_NOEXCEPT;
/* Renames from over to, replacing it in one step (both in one file system). */
ZOL_INTERNAL int32_t os_sysfile_rename(const char *from, const char *to) ZOL_NOEXCEPT;
/* Removes a file (not a folder). */
ZOL_INTERNAL int32_t os_sysfile_remove(const char *fullname) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
