// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table: which file defines an object class, with the name of its help file
   and one more symbol a definition may carry. Filled by the application receiver's
   "objectfile" messages from start-up files; a later entry for a class replaces the earlier
   one. Abstractions are known to it through those messages too. Main thread. */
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
/* The names of the table's entries and of the classes registered in "box" that begin with
   text (prefix non-zero) or contain it, case-sensitive, each once, in name order: *count and
   a new array the caller frees with sysmem_freeptr. With a text shorter than two characters
   nothing is written; with no match, 0 and null. */
ZOL_INTERNAL void nametab_getmatches(const char *text, int32_t *count, t_symbol ***matches,
                                     int32_t prefix) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
