// SPDX-License-Identifier: GPL-3.0-or-later
/* Binary atom files: a 4-byte header (2, or 3) and a compact stream of atoms, symbols written
   by name once and by index afterwards. One file is read and one written at a time: the reader
   and the writer keep their state process-wide. Main thread only. Every message names the
   file; a failed save leaves an existing file whole. */
#pragma once

#include "zol_atom.h"
#include "zol_toolfile.h"

ZOL_EXTERN_C_BEGIN

/* Reads the first 4 bytes of name (in folder path, or a full name): *binary becomes 1 unless
   the fourth byte is 1 (an old-format file). 0, or 1 after "%s: error %d opening file". */
ZOL_API int32_t binfile_checkheader(const char *name, int16_t path,
                                    int32_t *binary) ZOL_NOEXCEPT;
/* The same, keeping the file open as a tool file rewound to its start; null after "%s: error
   %d opening file" or, with fewer than 4 bytes, "%s: error %d reading file". The caller frees
   the tool file (object_free) unless binfile_beginread takes it. */
ZOL_API t_toolfile *binfile_open(const char *name, int16_t path, int32_t *binary) ZOL_NOEXCEPT;
/* Reads the 4-byte header: 1 (nothing taken) unless it is 2 or 3; otherwise the tool file
   becomes the current reader, which binfile_endread frees, and the symbol list starts empty. */
ZOL_API int32_t binfile_beginread(t_toolfile *t, int32_t mode) ZOL_NOEXCEPT;
/* The next atom: 0; -1 with tag 0 at the end, on a bad lead byte ("bad file byte %d") and
   where the data ends inside an atom. */
ZOL_API int32_t binfile_readatom(t_atom *a) ZOL_NOEXCEPT;
/* Frees the current reader's tool file and symbol list. */
ZOL_API void binfile_endread(void) ZOL_NOEXCEPT;
/* A little-endian integer of 1 (unsigned), 2 or 4 (signed) bytes from the current reader;
   other sizes post "bf_getlong: data size error %d" and give 0, as does the end of the data. */
ZOL_API t_atom_long bf_getlong(int32_t size) ZOL_NOEXCEPT;

/* Starts writing name: a new temporary file beside it ("doc" is written as "doc1" or the next
   free number) receives the header and the atoms. 0, or 1 after "%s: error %d creating
   file". */
ZOL_API int32_t binfile_create(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Writes one atom. Integers keep their low 32 bits ("bf_putatom: atom contains value too big
   for binbuf!" beyond 32 bits), floats single precision; objects are not written. */
ZOL_API void bf_putatom(const t_atom *a) ZOL_NOEXCEPT;
/* Ends writing: flushes and closes the file; when neither error nor a write failure is set,
   the temporary file replaces the target. Otherwise the temporary file is removed and the
   target left alone. 0, or the file error code. */
ZOL_API t_zol_err binfile_close(int32_t error) ZOL_NOEXCEPT;

/* Reads a whole binary document and evaluates it as messages with argc and argv (atom 0 a
   placeholder); the result is the last message's result. Symbol names that are not UTF-8 are
   read as Mac Roman. Null after "%s: can't open, error %d", "%s: can't open, bad header.",
   "%s: can't read, out of memory", for a truncated file, and for a table document (the symbol
   "table" and integers). */
ZOL_API void *binfile_readobject(const char *name, int16_t path, int32_t argc,
                                 t_atom *argv) ZOL_NOEXCEPT;
/* The same for an atom stream of length bytes held in a handle (the header is skipped without
   a check; no Mac Roman or table check). */
ZOL_API void *bf_singlefast(t_handle h, t_ptr_size length, int32_t argc,
                            t_atom *argv) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
