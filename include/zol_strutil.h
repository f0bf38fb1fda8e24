// SPDX-License-Identifier: GPL-3.0-or-later
/* String and version utilities: bounded copies and formatting that always terminate their
   output, quoting of texts that hold white space, and the ordering of semantic version texts
   (major.minor.patch, an optional "-" prerelease and an optional "+" metadata part). Reentrant,
   except quotestring, whose result lives in one process-wide buffer. */
#pragma once

#include <stdarg.h>
#include <stddef.h>

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Copies at most size - 1 bytes of src and always terminates; dst, or null (nothing written)
   when dst or src is null or size is 0 or less. */
ZOL_API char *strncpy_zero(char *dst, const char *src, int32_t size) ZOL_NOEXCEPT;
/* Appends at most size - strlen(dst) - 1 bytes of src and always terminates; dst, or null
   (nothing written) when an argument is null, size is 0 or less, or dst has no room left. */
ZOL_API char *strncat_zero(char *dst, const char *src, int32_t size) ZOL_NOEXCEPT;
/* Copies text (null: empty) into out (size bytes, always terminated when size > 0), cut so
   that no UTF-8 character is split: a text that does not fit is cut, never refused. The bytes
   written before the terminator; 0 and nothing written when out is null or size is 0. */
ZOL_API size_t string_copywhole(char *out, size_t size, const char *text) ZOL_NOEXCEPT;
/* The C library's bounded print: the whole text's length even when cut, -1 on a formatting
   error; the buffer always ends in a zero byte. Size 0 writes nothing and gives 0. */
ZOL_API int32_t snprintf_zero(char *buffer, size_t size, const char *format, ...) ZOL_NOEXCEPT
    ZOL_FORMAT(3, 4);
/* text itself, or text in double quotes (cut to 2,045 bytes) when it holds white space and is
   not quoted already. Main thread: the quoted form lives in one process-wide buffer, valid until
   the next call; copy it first. */
ZOL_API const char *quotestring(const char *text) ZOL_NOEXCEPT;
/* 1 when text is a valid version text, else 0. */
ZOL_API int32_t versioncanparse(const char *text) ZOL_NOEXCEPT;
/* 1 when second is the higher version, -1 when first is higher or when both have prereleases of
   different channels (beta.2 against alpha.5), 0 when equal or when either does not parse. */
ZOL_API int32_t versioncmp(const char *first, const char *second) ZOL_NOEXCEPT;
/* The one formatter for printf-style texts whose format the runtime does not write itself
   (text from documents, boxes, translations or users). It reads the format, takes each
   argument with the type its conversion names, and formats one conversion at a time into out
   (size bytes, always NUL-terminated when size > 0; longer text is cut). Conversions: d i u o x
   X c s f F e E g G a A p and %%, with the flags - + space # 0, a width and a precision (digits
   or *), and the length modifiers hh h l ll j z t L. A null text for %s prints "(null)". 0, or
   -1 when a conversion was refused (%n and anything unknown; the text then ends before it). */
ZOL_API int32_t safe_vformat(char *out, size_t size, const char *format,
                             va_list args) ZOL_NOEXCEPT;
ZOL_API int32_t safe_format(char *out, size_t size, const char *format, ...) ZOL_NOEXCEPT;
/* A new zero-filled block (sysmem_freeptr) holding text with every occurrence of find replaced
   by replacement, left to right without overlaps; with ignore_case set, ASCII letters match
   either case. An empty find gives the text unchanged, a null replacement deletes. Null for a
   null text or find, or when memory is short. */
ZOL_API char *text_substitute(const char *text, const char *find, const char *replacement,
                              int32_t ignore_case) ZOL_NOEXCEPT;
/* The same, under the name the string class's callers know. */
ZOL_API char *text_replaceall(const char *text, const char *find, const char *replacement,
                              int32_t ignore_case) ZOL_NOEXCEPT;
/* Takes a format and its values and does nothing. */
ZOL_API void debug_printf(const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(1, 2);

ZOL_EXTERN_C_END
