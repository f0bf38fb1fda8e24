// SPDX-License-Identifier: GPL-3.0-or-later
/* The one escaping of user text for SQL LIKE patterns, for the layers that build searches. The
   pattern is then bound as a value, never spliced into the statement. Any thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new block holding text as a literal pattern for "LIKE ? ESCAPE '\'": every "%", "_" and
   backslash gets a backslash in front. Null for a null text or when memory is short; the caller
   frees it with sysmem_freeptr. */
ZOL_INTERNAL char *db_escape_like(const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
