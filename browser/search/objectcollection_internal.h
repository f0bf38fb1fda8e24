// SPDX-License-Identifier: GPL-3.0-or-later
/* Object collections of the object browser, so far the named lists of items its views show
   (the object box's "recent" texts): one collection per class namespace and kind, made on first
   use and kept for the process. A changed list schedules one "modified" notification to the
   collection's clients. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The collection keyed "name_space|kind", made when absent; null for a null argument. */
ZOL_INTERNAL t_object *objectcollection_get(t_symbol *name_space, t_symbol *kind) ZOL_NOEXCEPT;
/* Moves item to the front of the list named list (inserting it when absent); "recent" keeps
   the 20 newest. Non-zero when the list changed. */
ZOL_INTERNAL int32_t objectcollection_additem(t_object *collection, t_symbol *list,
                                              t_symbol *item) ZOL_NOEXCEPT;
/* The items of the list, front first, into items (at most max); the list's length. */
ZOL_INTERNAL int32_t objectcollection_getitems(t_object *collection, t_symbol *list,
                                               t_symbol **items, int32_t max) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
