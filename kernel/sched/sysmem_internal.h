// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel allocator's calls for the runtime's own use. */
#pragma once

#include "platform/internal_api.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

/* Appends a NUL-terminated text so that text appended piece by piece stays one terminated
   string: a terminating 0 already at the end of the data is overwritten. */
ZOL_INTERNAL t_zol_err sysmem_strappendhandle(const char *text, t_handle h) ZOL_NOEXCEPT;

/* The allocator's page-alignment switch, 0 or 1 (0 at start). Turning it on the first time
   makes the table of page-aligned blocks, which then lives for the process. Main thread. */
ZOL_INTERNAL void sysmem_setpagealign(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t sysmem_getpagealign(void) ZOL_NOEXCEPT;
/* The table of page-aligned blocks, or null before the switch was first turned on. */
ZOL_INTERNAL struct hashtab *sysmem_pagealigntable(void) ZOL_NOEXCEPT;

/* After the next passed allocations of the calling thread, refused more fail as if memory ran
   out (refused 0 ends it early), for tests of what callers do then. */
ZOL_INTERNAL void sysmem_refuseallocations(int32_t passed, int32_t refused) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
