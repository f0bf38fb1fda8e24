// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's own text helpers beside the exported string utilities: copies into kernel
   blocks, the quoting of command-line style texts, and the escaping of LIKE patterns. */
#pragma once

#include "kernel/data/text/likepattern.h"
#include "platform/internal_api.h"
#include "zol_strutil.h"

ZOL_EXTERN_C_BEGIN

enum { QUOTE_BUFFER_SIZE = 2048 };

/* A new block holding a copy of text and its terminator; null for a null text or when memory
   is short. The caller frees it with sysmem_freeptr. */
ZOL_INTERNAL char *string_dup(const char *text) ZOL_NOEXCEPT;
/* Writes text into the shared quoting buffer and returns the buffer: unchanged when it holds no
   white space and flag is 0; in double quotes when it holds white space or flag is set; in
   escaped quotes inside quotes ("\"text\"") when both. A text too long is cut so the closing
   quotes still fit. Main thread; the result is valid until the next call. */
ZOL_INTERNAL char *quotestring_ifspaces(const char *text, int32_t flag) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
