// SPDX-License-Identifier: GPL-3.0-or-later
/* Text encodings at the borders. The runtime keeps all text in UTF-8; old stored texts and
   symbols in Mac Roman are converted when read, and text files in other encodings through a
   converter between named encodings (class "charset_converter" in "nobox"). The names are
   "utf-8", "utf-16" (big-endian), "utf-16be", "utf-16le", "iso-8859-1", "us-ascii", "ms-ansi"
   (Windows-1252), "macroman", "shift_jis"; "binary" is no encoding. Any thread: the calls keep
   no state. */
#pragma once

#ifndef __cplusplus
#include <uchar.h>
#endif

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when the bytes are well-formed UTF-8, else 0. A negative length reads up to the first NUL;
   with a length a NUL fails unless it is the last byte. *plain (may be null) becomes 1 when no
   byte of 0x80 or more came before the check stopped. */
ZOL_API int32_t charset_isvalidutf8(const char *bytes, t_atom_long length,
                                    int32_t *plain) ZOL_NOEXCEPT;
/* A new kernel block (freed with sysmem_freeptr) holding the Mac Roman bytes in UTF-8, with
   its length in *outlength (may be null) and a NUL after it that the length does not count. A
   negative length converts up to and including the NUL. Null for a null text or when no block
   can be had. */
ZOL_API char *charset_macromantoutf8(const char *bytes, t_atom_long length,
                                     t_atom_long *outlength) ZOL_NOEXCEPT;
/* charset_macromantoutf8 by its other name. */
ZOL_API char *charset_frommacroman(const char *bytes, t_atom_long length,
                                   t_atom_long *outlength) ZOL_NOEXCEPT;
/* s itself when its name is well-formed UTF-8 (plain ASCII included); else the symbol of its
   name read as Mac Roman. */
ZOL_API t_symbol *charset_symbol_frommacroman(t_symbol *s) ZOL_NOEXCEPT;

/* Registers the converter class and makes the encoding names (start-up; later calls do
   nothing). */
ZOL_API void charset_initclass(void) ZOL_NOEXCEPT;
/* A converter from one named encoding to another (free it with object_free), or null after the
   error "charset: could not create new converter (bad or no character set supplied)". Its code
   method "convert" (bytes, length, char **out, int32_t *outlength) makes a new block of the
   converted bytes (no terminator added): 0, -1, or -4 for memory. */
ZOL_API t_object *charset_converter_new(t_symbol *source, t_symbol *destination) ZOL_NOEXCEPT;
/* Converts length bytes from one named encoding to another into a new block (*out, freed with
   sysmem_freeptr) that ends with a NUL, counted in *outlength. *out null and *outlength 0
   first; the result of "convert", or -1 for a null argument, a missing *outlength or a name
   that is no encoding. */
ZOL_API t_zol_err charset_convert(t_symbol *source, const char *bytes, t_atom_long length,
                                  t_symbol *destination, char **out,
                                  t_atom_long *outlength) ZOL_NOEXCEPT;
/* The encoding of a text file's bytes: "utf-8", "utf-16le" or "utf-16be" (by byte order mark),
   "binary" (zero bytes where text has none) or "macroman" (anything else). */
ZOL_API t_symbol *charset_detect(const char *bytes, int32_t length) ZOL_NOEXCEPT;
/* The characters of NUL-terminated UTF-8 text; *bytes (may be null) the bytes walked. */
ZOL_API t_atom_long charset_utf8_count(const char *utf8, t_atom_long *bytes) ZOL_NOEXCEPT;
/* The character count characters on (negative: back) from utf8, stopping at the NUL going on;
   *bytes (may be null) the signed distance. Going back, the caller keeps within the text. */
ZOL_API char *charset_utf8_offset(char *utf8, t_atom_long count,
                                  t_atom_long *bytes) ZOL_NOEXCEPT;
/* A new block (sysmem_freeptr) of the UTF-16 form of NUL-terminated UTF-8 text with a
   terminator; *units (may be null) its length without it. Null on failure. */
ZOL_API char16_t *charset_utf8tounicode(const char *utf8, int32_t *units) ZOL_NOEXCEPT;
/* A new block (sysmem_freeptr) of the UTF-8 form (NFC) of units UTF-16 units (0: up to the
   zero unit) with a NUL; *length (may be null) its bytes without it. Null on failure. */
ZOL_API char *charset_unicodetoutf8(const char16_t *text, int32_t units,
                                    int32_t *length) ZOL_NOEXCEPT;
/* Percent-encodes text into out, which holds 3 bytes a byte of text plus 1: control bytes,
   bytes of 0x7F and above and the characters space " # % ' ( ) : < > [ \ ] ^ { | } ~ become
   "%" and two capital hex digits. 0, or -1 for a null argument. */
ZOL_API t_zol_err charset_urlencode(const char *text, char *out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
