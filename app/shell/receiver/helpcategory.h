// SPDX-License-Identifier: GPL-3.0-or-later
/* Help categories: the application receiver's "classnamehelpcategory", "texthelpcategory",
   "taghelpcategory", "generalhelpcategory" and "categoryhelp" messages attach categories to
   class names, first words of box texts, patcher tags and general help names, and help entries
   to categories; a box's context menu asks which entries apply to it. The tables live for the
   whole process. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Appends item to the symbols stored under key in table (a new list for a new key). */
ZOL_INTERNAL void helpcategory_store(t_hashtab *table, t_symbol *key, t_symbol *item) ZOL_NOEXCEPT;
/* The number of help entries that apply to box in *count and, when entries is given, a new
   array of their menu texts the caller frees with sysmem_freeptr (null when there are none).
   menu is not read. */
ZOL_INTERNAL void helpcategory_menuitems(t_object *box, int32_t *count, void *menu,
                                         t_symbol ***entries) ZOL_NOEXCEPT;
/* The receiver's handler of a help-category selector, or null. */
ZOL_INTERNAL method receiver_helpcategory_handler(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
