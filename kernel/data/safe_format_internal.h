// SPDX-License-Identifier: GPL-3.0-or-later
/* The one formatter for printf-style texts whose format the runtime does not write itself. It
   reads the format, takes each argument with the type its conversion names, and formats one
   conversion at a time; %n and anything it does not know end the text there. */
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Formats into out (size bytes, always NUL-terminated when size > 0; longer text is cut).
   Conversions: d i u o x X c s f F e E g G a A p and %%, with the flags - + space # 0, a
   width and a precision (digits or *), and the length modifiers hh h l ll j z t L. A null
   text for %s prints "(null)". 0, or -1 when a conversion was refused (the text then ends
   before it). */
ZOL_INTERNAL int32_t safe_vformat(char *out, size_t size, const char *format,
                                  va_list args) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t safe_format(char *out, size_t size, const char *format,
                                 ...) ZOL_NOEXCEPT;
/* 1 when other reads the same arguments as format, one for one (the same conversions, lengths
   and stars, in order), and format has no conversion the formatter refuses; else 0. A text
   with other words, flags or widths around the same conversions passes. */
ZOL_INTERNAL int32_t safe_format_sameconversions(const char *format,
                                                 const char *other) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
