// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table: which file defines an object class, with the name of its help file
   and one more symbol a definition may carry. Filled by the application receiver's
   "objectfile" messages from start-up files; a later entry for a class replaces the earlier
   one. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Records the entry of classname; nothing for a null class or file name. */
ZOL_INTERNAL void nametab_add(t_symbol *classname, t_symbol *file, t_symbol *help,
                              t_symbol *extra) ZOL_NOEXCEPT;
/* The entry of classname into the non-null outs; 0, or -1 when the class has none. */
ZOL_INTERNAL int32_t nametab_lookup(t_symbol *classname, t_symbol **file, t_symbol **help,
                                    t_symbol **extra) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
