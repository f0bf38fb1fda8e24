// SPDX-License-Identifier: GPL-3.0-or-later
/* The search path inside the path layer: the folders a file is looked for in, in order. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Appends the folder path to the search path. ZOL_ERR_INVALID_PTR when path names no folder,
   ZOL_ERR_DUPLICATE (nothing changes) when it is there already. Main thread. */
ZOL_INTERNAL t_zol_err pathlist_search_add(int16_t path) ZOL_NOEXCEPT;
/* Takes the folder off the search path; ZOL_ERR_GENERIC when it is not on it. Main thread. */
ZOL_INTERNAL t_zol_err pathlist_search_remove(int16_t path) ZOL_NOEXCEPT;
/* Replaces *path by the folder after it on the search path (the first for 0). 0, or -1 at the
   end, for an empty path or when *path is not on it. Main thread. */
ZOL_INTERNAL int16_t pathlist_search_next(int16_t *path) ZOL_NOEXCEPT;

/* Empties the default list and fills it with the folder path, then, when recursive, every
   folder inside it (depth first, in name order). Main thread. */
ZOL_INTERNAL void pathlist_default_build(int16_t path, int32_t recursive) ZOL_NOEXCEPT;
/* The first folder of the default list, 0 when it is empty; and its number of folders. */
ZOL_INTERNAL int16_t pathlist_default_first(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t pathlist_default_count(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
