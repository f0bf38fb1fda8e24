// SPDX-License-Identifier: GPL-3.0-or-later
/* The safe formatter's check of a format against another (safe_format itself is exported, in
   zol_strutil.h, so modules format texts from documents with it too). */
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_strutil.h"

ZOL_EXTERN_C_BEGIN

/* 1 when other reads the same arguments as format, one for one (the same conversions, lengths
   and stars, in order), and format has no conversion the formatter refuses; else 0. A text
   with other words, flags or widths around the same conversions passes. */
ZOL_INTERNAL int32_t safe_format_sameconversions(const char *format,
                                                 const char *other) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
