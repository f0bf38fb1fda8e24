// SPDX-License-Identifier: GPL-3.0-or-later
/* Open files. A t_sysfile is the open-file record every file reader and writer of the runtime
   goes through: a disk file, a range of one, a file held in a memory handle or in a caller's
   block, or a range of those; every call works the same on each. The path calls
   (path_opensysfile, path_createsysfile in zol_path.h) make disk records, sysfile_openhandle and
   sysfile_openptrsize memory records, and sysfile_close frees them. A read at or past the end of
   a disk range answers -39. Results are 0 or the system's error code (-1 when there is none);
   each failure also becomes the thread's last file error, which file messages print. A record
   is used by one thread at a time and has no lock. */
#pragma once

#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

typedef struct sysfile t_sysfile;

/* Flags of a record: its kind and what closing it does with the memory. */
#define ZOL_SYSFILE_RANGE 0x001      /* the range base, size of the file or memory */
#define ZOL_SYSFILE_NOFREE 0x004     /* close never frees the memory */
#define ZOL_SYSFILE_HANDLE 0x020     /* held in a memory handle */
#define ZOL_SYSFILE_POINTER 0x040    /* held in the caller's block */
#define ZOL_SYSFILE_WRITABLE 0x080   /* a memory file that may be written */
#define ZOL_SYSFILE_GROW 0x100       /* writes past the end grow it; close trims the handle */
#define ZOL_SYSFILE_FREEHANDLE 0x200 /* close frees the caller's handle too */
#define ZOL_SYSFILE_KEEPMEMORY 0x400 /* close leaves the memory as it is: no trim, no free */

/* Text flags of sysfile_readtextfile and sysfile_writetextfile: the line break every CR, LF or
   CR LF becomes. The first of the four present wins; with none the break is CR LF. */
#define ZOL_TEXT_BREAK_NATIVE 0x001 /* CR LF */
#define ZOL_TEXT_BREAK_CR 0x002
#define ZOL_TEXT_BREAK_CRLF 0x004
#define ZOL_TEXT_BREAK_LF 0x008
#define ZOL_TEXT_KEEP_ENCODING 0x100 /* reading: the file's bytes, not converted to UTF-8 */
#define ZOL_TEXT_TERMINATE 0x200     /* reading: one NUL after the text, counted in the size */

/* Modes of sysfile_setpos. */
#define ZOL_SYSFILE_FROMSTART 1
#define ZOL_SYSFILE_FROMEND 2
#define ZOL_SYSFILE_FROMMARK 3

/* A memory record over the handle h, positioned at its start; for a null h the record makes an
   empty handle of its own, which closing frees. 0, or the error with *out null. */
ZOL_API t_zol_err sysfile_openhandle(t_handle h, uint32_t flags, t_sysfile **out) ZOL_NOEXCEPT;
/* A memory record over the caller's length bytes at p, which closing never frees. Flags with
   ZOL_SYSFILE_GROW give -1 and no record. */
ZOL_API t_zol_err sysfile_openptrsize(char *p, t_ptr_size length, uint32_t flags,
                                      t_sysfile **out) ZOL_NOEXCEPT;
/* Makes the record the range [start, start + length) of what it reads, positioned at its
   start; a memory range must lie inside the memory. */
ZOL_API t_zol_err sysfile_setposition(t_sysfile *f, t_ptr_size start,
                                      t_ptr_size length) ZOL_NOEXCEPT;
/* The object told "fclose" (its only argument itself) when the record closes; null for none. */
ZOL_API t_zol_err sysfile_setobject(t_sysfile *f, t_object *owner) ZOL_NOEXCEPT;
/* Closes the file and frees the record in every case; 0 or the error of closing. A memory
   file's memory: with GROW the handle is trimmed to the file; then, unless NOFREE, a handle is
   freed with FREEHANDLE; KEEPMEMORY leaves it all alone. The caller's block of a pointer file
   is never freed. The owner hears "fclose" last. */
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
/* Writes straight to a disk file's descriptor (no range or memory handling). */
ZOL_API t_zol_err sysfile_rawwrite(t_sysfile *f, t_ptr_size *count,
                                   const void *bytes) ZOL_NOEXCEPT;
/* Copies count bytes (0: the source's size) from the source's position to the destination's
   in steps of 4096, then ends the destination where the copy did. */
ZOL_API t_zol_err sysfile_spoolcopy(t_sysfile *source, t_sysfile *destination,
                                    t_ptr_size count) ZOL_NOEXCEPT;
/* Reads the file's size in bytes from the position into a new block (*out; freed with
   sysmem_freeptr). An empty file gives -1 and null. */
ZOL_API t_zol_err sysfile_readtoptr(t_sysfile *f, char **out) ZOL_NOEXCEPT;
/* Reads text from the position into h (its contents replaced): at most maximum bytes (0: all)
   without a break flag; with one, all of it, every CR, LF and CR LF becoming the break. Then,
   unless ZOL_TEXT_KEEP_ENCODING, the encoding is detected and the text turned into UTF-8
   without a byte order mark; "binary" text or a failed conversion give -1 with the bytes read
   kept. A null record or handle does nothing. */
ZOL_API t_zol_err sysfile_readtextfile(t_sysfile *f, t_handle h, t_ptr_size maximum,
                                       int32_t flags) ZOL_NOEXCEPT;
/* Reads from the position to the end into a new handle (*out; the caller frees it with
   sysmem_freehandle). An empty file gives an empty handle. */
ZOL_API t_zol_err sysfile_readtohandle(t_sysfile *f, t_handle *out) ZOL_NOEXCEPT;
/* Writes the handle's text at the position (one trailing NUL is not written); with nonzero
   text flags every line break becomes the chosen one. The file then ends where the text does.
   A null record or handle does nothing. */
ZOL_API t_zol_err sysfile_writetextfile(t_sysfile *f, t_handle text,
                                        int32_t flags) ZOL_NOEXCEPT;

/* Reads the file name of folder path as text with CR LF breaks into a new handle (*out, its
   size in *size); 0, or 1 after posting "%s: can't open", "Not enough memory to open %s" or
   "%s: read failed". Main thread. */
ZOL_API int16_t readtohandle(const char *name, int16_t path, t_handle *out,
                             int32_t *size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
