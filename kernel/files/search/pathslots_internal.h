// SPDX-License-Identifier: GPL-3.0-or-later
/* The user's search-path slots inside the path layer, and the path-setting messages of the
   application object built on them. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The slot number to use for index (see path_setprefstring), making or growing the table. */
ZOL_INTERNAL int32_t pathslots_alloc(int32_t index, uint32_t flags) ZOL_NOEXCEPT;
/* The number of slots, 0 before the first is set. */
ZOL_INTERNAL int32_t pathslots_count(void) ZOL_NOEXCEPT;
/* Slot index (1 to the count) as stored: 0, or -1 for no such slot. Outputs may be null. */
ZOL_INTERNAL int32_t pathslots_get(int32_t index, t_symbol **path, t_symbol **label,
                                   uint32_t *flags) ZOL_NOEXCEPT;
/* Drops the table and the help path (tests). */
ZOL_INTERNAL void pathslots_reset(void) ZOL_NOEXCEPT;

/* "setsearchpath" [int slot] [symbol folder] [symbol label]: the folder joins the search list
   (with subfolders when recursive) unless it is "<none>", then the slot is set. */
ZOL_INTERNAL void path_setsearchpath(int32_t ac, const t_atom *av,
                                     int32_t recursive) ZOL_NOEXCEPT;
/* "sethelppath" folder: joins the help list with its subfolders and becomes the help path;
   "<none>" only clears the help path. */
ZOL_INTERNAL void path_sethelppath(t_symbol *folder) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
