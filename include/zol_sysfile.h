// SPDX-License-Identifier: GPL-3.0-or-later
/* Open files. A t_sysfile is the open-file record every file reader and writer of the runtime
   goes through; the path calls (path_opensysfile, path_createsysfile in zol_path.h) make it and
   sysfile_close frees it. Results are 0 or the system's error code (-1 when there is none);
   each failure also becomes the thread's last file error, which file messages print. A record
   is used by one thread at a time and has no lock. */
#pragma once

#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

typedef struct sysfile t_sysfile;

/* Text flags of sysfile_writetextfile: the line break every CR, LF or CR LF becomes. The first
   of the four present wins; with none the break is CR LF. */
#define ZOL_TEXT_BREAK_NATIVE 0x001 /* CR LF */
#define ZOL_TEXT_BREAK_CR 0x002
#define ZOL_TEXT_BREAK_CRLF 0x004
#define ZOL_TEXT_BREAK_LF 0x008

/* Modes of sysfile_setpos. */
#define ZOL_SYSFILE_FROMSTART 1
#define ZOL_SYSFILE_FROMEND 2
#define ZOL_SYSFILE_FROMMARK 3

/* Closes the file and frees the record in every case; 0 or the error of closing. */
ZOL_API t_zol_err sysfile_close(t_sysfile *f) ZOL_NOEXCEPT;
/* Reads up to *count bytes at the position; *count becomes the number read (0 at the end). */
ZOL_API t_zol_err sysfile_read(t_sysfile *f, t_ptr_size *count, void *buffer) ZOL_NOEXCEPT;
/* Writes *count bytes at the position; *count becomes the number written. */
ZOL_API t_zol_err sysfile_write(t_sysfile *f, t_ptr_size *count,
                                const void *bytes) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysfile_getpos(t_sysfile *f, t_ptr_size *position) ZOL_NOEXCEPT;
/* Mode 0 does nothing; other unknown modes count from the start. */
ZOL_API t_zol_err sysfile_setpos(t_sysfile *f, int32_t mode, t_atom_long offset) ZOL_NOEXCEPT;
/* The file's size; 0 is stored first, so it is 0 on failure. */
ZOL_API t_zol_err sysfile_geteof(t_sysfile *f, t_ptr_size *size) ZOL_NOEXCEPT;
/* Cuts or extends the file to size bytes. */
ZOL_API t_zol_err sysfile_seteof(t_sysfile *f, t_ptr_size size) ZOL_NOEXCEPT;
/* Reads from the position to the end into a new handle (*out; the caller frees it with
   sysmem_freehandle). An empty file gives an empty handle. */
ZOL_API t_zol_err sysfile_readtohandle(t_sysfile *f, t_handle *out) ZOL_NOEXCEPT;
/* Writes the handle's text at the position (one trailing NUL is not written); with nonzero
   text flags every line break becomes the chosen one. The file then ends where the text does.
   A null record or handle does nothing. */
ZOL_API t_zol_err sysfile_writetextfile(t_sysfile *f, t_handle text,
                                        int32_t flags) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
