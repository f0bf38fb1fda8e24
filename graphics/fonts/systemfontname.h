// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing layer's system-font name: the toolkit's default sans-serif name, copied once by the
   patcher views' set-up after it chose that name. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Copies toolkit_sans (the name the set-up gave the toolkit as its default sans-serif typeface;
   the toolkit keeps no readable copy of it) into the 128-byte buffer, cut to at most 127 bytes
   without splitting a character; null copies nothing. */
ZOL_INTERNAL void jgraphics_copysystemfontname(const char *toolkit_sans) ZOL_NOEXCEPT;
/* The buffer; empty until the first copy. */
ZOL_INTERNAL const char *jgraphics_systemfontname(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
