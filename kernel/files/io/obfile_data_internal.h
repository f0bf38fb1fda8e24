// SPDX-License-Identifier: GPL-3.0-or-later
/* The reads and writes of the obfile object on an open file record, as atoms: typed values in
   a chosen byte order, bytes, characters, strings, lines and whole text. Each read answers by
   filling the result atom (an atom array, a symbol or a string object that the caller then
   owns) and returns nonzero, or returns 0 and leaves the atom alone when nothing was read. A
   count is cut to what is left of the file, so no read allocates more than the file holds. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_sysfile.h"

ZOL_EXTERN_C_BEGIN

/* The value kinds of the typed reads and writes; the width in bytes follows each. */
enum e_obfile_kind {
    OBFILE_INT16,    /* 2 */
    OBFILE_INT32,    /* 4 */
    OBFILE_FLOAT32,  /* 4 */
    OBFILE_FLOAT64,  /* 8 */
};

/* Writes the atoms as values of kind with one write, big-endian when big is set, else little;
   the number of whole values written. */
ZOL_INTERNAL t_atom_long obfile_writevalues(t_sysfile *f, int32_t kind, int32_t big, int32_t ac,
                                            const t_atom *av) ZOL_NOEXCEPT;
/* Reads count values of kind with one read into a new atom array (longs, sign-extended, or
   floats). */
ZOL_INTERNAL int32_t obfile_readvalues(t_sysfile *f, int32_t kind, int32_t big,
                                       t_atom_long count, t_atom *rv) ZOL_NOEXCEPT;
/* Writes one byte per atom: its integer's low 8 bits, or with chars set the first byte of a
   symbol or string object (0 for the empty symbol and any other atom). Bytes written. */
ZOL_INTERNAL t_atom_long obfile_writebytes(t_sysfile *f, int32_t chars, int32_t ac,
                                           const t_atom *av) ZOL_NOEXCEPT;
/* Reads count bytes into a new atom array: longs 0 to 255, or with chars set the byte's
   one-character symbol (byte 0: the empty symbol). */
ZOL_INTERNAL int32_t obfile_readbytes(t_sysfile *f, int32_t chars, t_atom_long count,
                                      t_atom *rv) ZOL_NOEXCEPT;
/* Reads count bytes as one symbol, which ends at a zero byte among them. */
ZOL_INTERNAL int32_t obfile_readstring(t_sysfile *f, t_atom_long count,
                                       t_atom *rv) ZOL_NOEXCEPT;
/* Writes text and then the line break (may be empty); the text bytes written. */
ZOL_INTERNAL t_atom_long obfile_writetext(t_sysfile *f, const char *text,
                                          const char *linebreak) ZOL_NOEXCEPT;
/* Reads a line of at most maximum bytes as a symbol and leaves the position after its break
   (LF, CR or CR LF). */
ZOL_INTERNAL int32_t obfile_readline(t_sysfile *f, t_atom_long maximum,
                                     t_atom *rv) ZOL_NOEXCEPT;
/* Reads the rest of the file as UTF-8 text with the text flags of sysfile_readtextfile into a
   new string object. */
ZOL_INTERNAL int32_t obfile_readtext(t_sysfile *f, int32_t flags, t_atom *rv) ZOL_NOEXCEPT;
/* The interned one-character symbol of a byte; the empty symbol for 0. */
ZOL_INTERNAL t_symbol *obfile_bytesymbol(unsigned char byte) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
