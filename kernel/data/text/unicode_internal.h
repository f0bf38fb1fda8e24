// SPDX-License-Identifier: GPL-3.0-or-later
/* Conversions between UTF-8, the encoding of every text inside the runtime, and UTF-16, the
   encoding of outside interfaces that speak it, with the Unicode NFC normalisation that text
   gets on its way in. Reentrant. Every block comes from sysmem_newptr; the caller frees it with
   sysmem_freeptr. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new block with the UTF-16 form of the zero-terminated UTF-8 text and a terminator; *units
   (when given) receives its length in UTF-16 units without the terminator. Not normalised.
   Null and *units 0 when text is null or not UTF-8, or memory is short. */
ZOL_INTERNAL char16_t *utf8_to_wide(const char *text, int32_t *units) ZOL_NOEXCEPT;
/* A new block with the UTF-8 form of units UTF-16 units of text (0: up to its terminator) and a
   terminator, in NFC when it holds anything beyond ASCII; *length (when given) receives its
   byte length without the terminator. Null and *length 0 when text is null or holds an unpaired
   surrogate, or memory is short. */
ZOL_INTERNAL char *wide_to_utf8(const char16_t *text, int32_t units, int32_t *length) ZOL_NOEXCEPT;
/* 1 and a new block with the NFC form of the whole zero-terminated text in *out (*length: its
   byte length + 1) when the first count bytes hold a byte of 0x80 or more and the text is
   UTF-8; 0 otherwise, with *out null and *length 0. */
ZOL_INTERNAL int32_t utf8_normalize_nfc(const char *text, int32_t count, char **out,
                                        int32_t *length) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* Writes the UTF-8 form of a code point (at most 0x10FFFF, no surrogate) at out, which has
   room for four bytes; answers the bytes written. Inline: readers write one a character. */
inline size_t utf8_put(char *out, uint32_t code) noexcept
{
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}
