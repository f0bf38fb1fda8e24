// SPDX-License-Identifier: GPL-3.0-or-later
/* Code-page conversions on Linux: text in one of the runtime's numbered encodings to UTF-16
   units and back, through the C library's converters. Each call converts the whole input or
   fails; there is no partial result. Any thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 when the encoding number (65001, 1200, 1201, 28591, 20127, 1252, 932) can be converted. */
ZOL_INTERNAL int32_t os_charset_known(uint32_t codepage) ZOL_NOEXCEPT;
/* Decodes length bytes into UTF-16 units. With out null only *units is set (the count needed);
   otherwise at most capacity units are written. 0, or -1 for bytes that are not text in that
   encoding, an unknown encoding or too small a capacity. */
ZOL_INTERNAL int32_t os_charset_decode(uint32_t codepage, const char *bytes, size_t length,
                                       char16_t *out, size_t capacity,
                                       size_t *units) ZOL_NOEXCEPT;
/* Encodes count UTF-16 units; as os_charset_decode, in bytes. */
ZOL_INTERNAL int32_t os_charset_encode(uint32_t codepage, const char16_t *units, size_t count,
                                       char *out, size_t capacity,
                                       size_t *bytes) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
