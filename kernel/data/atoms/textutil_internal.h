// SPDX-License-Identifier: GPL-3.0-or-later
/* Small text helpers behind the message text form: escaping and quoting of symbol names,
   removal of escapes, and the trimming and rounding of printed floats. Every call that writes
   takes the size of its output and never writes past it. */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Longest text one atom writes (characters, without the NUL). */
enum { TEXTUTIL_ATOM_MAX = 32767 };

/* Escape flags: 1 leaves "," alone, 2 leaves ";" alone. When text starts with "$" and a digit
   1 to 9, writes a backslash and the text; else when it holds ";" "," a backslash or a double
   quote, writes it with a backslash before each; returns 1. Otherwise writes "" and returns 0. */
ZOL_INTERNAL int32_t atom_string_escape(char *out, size_t size, const char *text,
                                        int32_t flags) ZOL_NOEXCEPT;
/* True when a name is written as it is: no escape, no quotes. */
ZOL_INTERNAL int32_t atom_string_isplain(const char *text, int32_t flags) ZOL_NOEXCEPT;
/* The length of a name written as it is, or -1 when it needs escapes or quotes (a leading "$"
   and a digit, "$0" included; a blank; an escaped character; a number shape, hex included). */
ZOL_INTERNAL t_atom_long atom_string_plainlength(const char *text, int32_t flags) ZOL_NOEXCEPT;
/* When text holds white space, is empty or reads as a number, rewrites it in double quotes
   (escaped backslash and quote keep their backslash, other escapes lose it); returns 1 then. */
ZOL_INTERNAL int32_t string_quote_if_needed(char *text, size_t size) ZOL_NOEXCEPT;
/* The symbol of the name with each escaping backslash removed (s itself when it has none). */
ZOL_INTERNAL t_symbol *symbol_unescape(t_symbol *s) ZOL_NOEXCEPT;
/* Trims a "%f" text: trailing zeros go (the point stays); for values of 2 or more in
   magnitude (value is the float truncated to 32 bits) print noise is rounded away. */
ZOL_INTERNAL void float_string_trimzeros(char *text, size_t size, int32_t value) ZOL_NOEXCEPT;
/* Rounds the fraction digits in place; returns 1 when the integer part must step. */
ZOL_INTERNAL int32_t float_string_roundnoise(char *fraction) ZOL_NOEXCEPT;
/* Rewrites text as its integer part plus step, followed by ".". */
ZOL_INTERNAL void float_string_stepinteger(char *text, size_t size, int32_t step) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
