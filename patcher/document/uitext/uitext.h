// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface texts by category and key, such as the names of undo steps ("transactions"), read
   once at start-up from zolelements.json in the "interfaces" folder and translated then. A
   missing folder, file, category or key is harmless: the lookup answers the key's own name.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Finds the "interfaces" folder as path_sysnameinpath does and reads its table. */
ZOL_INTERNAL void uitext_init(void) ZOL_NOEXCEPT;
/* Replaces the table by the one in zolelements.json of folder; folder 0 leaves no table, a
   folder without the file (or with a file that is not a table) an empty one. Items that are
   not dictionaries, and categories without "class", are skipped. */
ZOL_INTERNAL void uitext_load(int16_t folder) ZOL_NOEXCEPT;
/* 0 and the key's text when category and key exist and the key has a text; else -1 and the
   key's own name (null for a null key). */
ZOL_INTERNAL t_zol_err uitext_lookup(t_symbol *category, t_symbol *key,
                                     const char **text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
