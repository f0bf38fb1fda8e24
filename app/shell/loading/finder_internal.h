// SPDX-License-Identifier: GPL-3.0-or-later
/* The class category list: class names declared by category with the application receiver's
   "oblist", kept in case-insensitive order, and printed by "findertest". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Adds classname to category (made when new). Categories and the names within one are kept in
   ascending case-insensitive order; a new item goes after the items equal to it. */
ZOL_INTERNAL void finder_addtocategory(t_symbol *category, t_symbol *classname) ZOL_NOEXCEPT;
/* Posts "cat: <category>" and then " <class>" for each name, category by category; nothing
   when the list is empty. */
ZOL_INTERNAL void finder_post(void) ZOL_NOEXCEPT;
/* The category symbols, and the class names of one category, as new arrays the caller frees
   with sysmem_freeptr; an empty list or a missing category gives *count 0 and no array. */
ZOL_INTERNAL t_zol_err finder_getcategories(int32_t *count, t_symbol ***categories) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err finder_getclasses(t_symbol *category, int32_t *count,
                                         t_symbol ***classes) ZOL_NOEXCEPT;
/* Empties the list: the next "oblist" starts it again. */
ZOL_INTERNAL void finder_clear(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
