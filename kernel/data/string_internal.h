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

ZOL_EXTERN_C_END
