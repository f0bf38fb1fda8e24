// SPDX-License-Identifier: GPL-3.0-or-later
/* Tool files: a small kernel object (class "toolfile") that reads or writes a file byte by byte
   through a 512-byte buffer, or reads a memory handle with the same calls. A tool file reads or
   writes for its whole life. Freeing it (object_free) flushes a writer and closes the file. One
   thread at a time; no lock. */
#pragma once

#include "zol_fileformat.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

typedef struct toolfile t_toolfile;

/* Type 0 opens the existing file name (in folder path, or a full name) for reading; any other
   type creates it, or empties an existing one, for writing. Null when that fails (the thread's
   last file error tells why); nothing is posted. */
ZOL_API t_toolfile *toolfile_new(const char *name, int16_t path, t_fourcc type) ZOL_NOEXCEPT;
/* Reads the first length bytes of the handle (no more than it holds). The handle stays the
   caller's and must outlive the tool file, which marks it locked meanwhile. */
ZOL_API t_toolfile *toolfile_newfromhandle(t_handle h, t_ptr_size length) ZOL_NOEXCEPT;
/* The next byte (0 to 255), or -1 at the end and on every later call. */
ZOL_API int32_t toolfile_getc(t_toolfile *t) ZOL_NOEXCEPT;
/* Copies up to n bytes; fewer only at the end. Returns the number copied. */
ZOL_API int32_t toolfile_fread(t_toolfile *t, void *buffer, int32_t n) ZOL_NOEXCEPT;
/* 0, or -1 when the full buffer could not be written (the byte is then not stored and the tool
   file keeps an error state). */
ZOL_API int32_t toolfile_putc(t_toolfile *t, int32_t byte) ZOL_NOEXCEPT;
/* Stores n bytes; returns n, or the number stored before a buffer write failed. */
ZOL_API int32_t toolfile_fwrite(t_toolfile *t, const void *bytes, int32_t n) ZOL_NOEXCEPT;
/* Writes a writer's pending bytes. */
ZOL_API void toolfile_flush(t_toolfile *t) ZOL_NOEXCEPT;
/* Back to the start (a writer is flushed first); clears the end state. */
ZOL_API void toolfile_rewind(t_toolfile *t) ZOL_NOEXCEPT;
/* Reads the rest of the file into a new handle, closes the file and goes on reading from
   memory. The handle is the caller's, who frees it after freeing the tool file. 0, or the error
   code (the tool file is then unchanged). */
ZOL_API t_zol_err toolfile_readall(t_toolfile *t) ZOL_NOEXCEPT;
/* The size of what is read: the memory handle's size, else the file's (0 when it cannot be
   had). */
ZOL_API int32_t toolfile_getsize(t_toolfile *t) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
