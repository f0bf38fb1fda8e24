// SPDX-License-Identifier: GPL-3.0-or-later
/* Bytes as text that survives copying: compressed patcher text (zlib, written as printable lines
   between two markers, or the "headless" payload alone), binary data stored in a dictionary as
   an atom array (count, type, text), and MD5 digests as hexadecimal text.

   The text alphabet is ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+", six
   bits a character, least significant bit first; the payload of compressed text is the byte
   count in decimal, ".", then the characters.

   Decompressing refuses a payload whose size field does not fit its characters, a zlib stream
   that is corrupt or cut short, and a result larger than COMPRESSION_MAX_INFLATED bytes: it
   posts an error, leaves an empty text in the handle and answers -1. */
#pragma once

#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

/* Largest decompressed text accepted (bytes). */
#define COMPRESSION_MAX_INFLATED (256 * 1024 * 1024)

ZOL_API t_zol_err compression_compressjson(const char *text, t_ptr_size length,
                                           t_handle out) ZOL_NOEXCEPT;
ZOL_API t_zol_err compression_compressjson_headless(const char *text, t_ptr_size length,
                                                    t_handle out) ZOL_NOEXCEPT;
ZOL_API t_zol_err compression_decompressjson(const char *text, t_ptr_size length,
                                             t_handle out) ZOL_NOEXCEPT;
ZOL_API t_zol_err compression_decompressjson_headless(const char *text, t_ptr_size length,
                                                      t_handle out) ZOL_NOEXCEPT;
/* True when the begin marker starts before the last 38 characters (a NUL ends the search). */
ZOL_API int32_t compression_hasbeginmarker(const char *text, t_ptr_size length) ZOL_NOEXCEPT;

/* Stores the bytes under key as an atom array {count, type, text}; 0, or -1 without memory. */
ZOL_API t_zol_err binarydata_appendtodictionary(const void *bytes, t_ptr_size count,
                                                t_symbol *key, t_symbol *type,
                                                t_dictionary *d) ZOL_NOEXCEPT;
/* Decodes such an array into a new zero-filled block (free with sysmem_freeptr); 0 or -1. */
ZOL_API t_zol_err atomarray_decodebinarydata(t_atomarray *x, char **bytes, t_ptr_size *count,
                                             t_symbol **type) ZOL_NOEXCEPT;

/* The 32 lowercase hex digits of the MD5 of the bytes in a new block (sysmem_freeptr); 0, or
   -1 for a count of 0 or a null text pointer. */
ZOL_API t_zol_err memory_md5hex(const void *bytes, t_ptr_size count, char **text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
