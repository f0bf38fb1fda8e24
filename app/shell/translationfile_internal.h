// SPDX-License-Identifier: GPL-3.0-or-later
/* Readers of translation files: each adds its entries (source text to translated text) to
   the interface translation table, a later entry for a source replacing an earlier one. They
   never remove entries. The text is UTF-8 as the file reader gives it, NUL-terminated. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The most characters a quoted text keeps; the rest up to its closing quote is skipped. */
enum { TRANSLATION_TEXT_MAX = 4000 };

/* Comma-separated lines: the first field is the source, the last completed field the value.
   Every line gives an entry, empty ones too; a carriage return stays in the line. */
ZOL_INTERNAL void tr_parsecsv(const char *text) ZOL_NOEXCEPT;
/* Pairs of double-quoted texts ("source" = "translation";); anything outside quotes is
   skipped. A quote that never closes ends the reading, keeping the entries before it. */
ZOL_INTERNAL void tr_parsetext(const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
