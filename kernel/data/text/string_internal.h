// SPDX-License-Identifier: GPL-3.0-or-later
/* Class set-up of strings and quickmaps, run once each by the kernel's start. */
#pragma once

#include "platform/internal_api.h"
#include "zol_string.h"

ZOL_EXTERN_C_BEGIN

/* Make and register "string" and "quickmap" in "nobox"; the class namespace table exists. */
ZOL_INTERNAL void string_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void quickmap_initclass(void) ZOL_NOEXCEPT;

/* The size the string's text memory is known by: what appends measure their room against. */
ZOL_INTERNAL int32_t string_reservedsize(t_string *x) ZOL_NOEXCEPT;
/* string_new for a text of known length (it may hold no NUL). */
ZOL_INTERNAL t_string *string_newlength(const char *text, size_t length) ZOL_NOEXCEPT;
/* A string whose text is block, a NUL-terminated smallblock of size bytes that it takes over
   (its text pointer stays block); null, block untouched, when out of memory. */
ZOL_INTERNAL t_string *string_adopt(char *block, size_t size) ZOL_NOEXCEPT;
/* Lets go of the text without freeing it (its owner is someone else again): the string is
   left with no text, to be freed. */
ZOL_INTERNAL void string_disown(t_string *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
