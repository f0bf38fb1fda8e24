// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel allocator's calls for the runtime's own use. */
#pragma once

#include "platform/internal_api.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

/* Appends a NUL-terminated text so that text appended piece by piece stays one terminated
   string: a terminating 0 already at the end of the data is overwritten. */
ZOL_INTERNAL t_zol_err sysmem_strappendhandle(const char *text, t_handle h) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
