// SPDX-License-Identifier: GPL-3.0-or-later
/* Object collections: ordered lists of class names ("recent", bounded to the 20 newest, and
   "favorite" or any other list, unbounded), one collection per kind (a class namespace) and
   name, made on first use and kept for the process. A changed list schedules one save into the
   simple preferences ("objectcollection") and one "modified" notification to the collection's
   clients. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atomarray.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class, makes the registry and reads the saved collections. Start-up. */
ZOL_INTERNAL void objectcollection_initclass(void) ZOL_NOEXCEPT;
/* The collection keyed "kind|name", made when absent; null for a null argument. */
ZOL_INTERNAL t_object *objectcollection_get(t_symbol *kind, t_symbol *name) ZOL_NOEXCEPT;
/* Moves item to the front of the list named list (inserting it when absent); "recent" keeps
   the 20 newest; the empty symbol adds nothing. 1 when the list changed, else 0. */
ZOL_INTERNAL int32_t objectcollection_additem(t_object *collection, t_symbol *list,
                                              t_symbol *item) ZOL_NOEXCEPT;
/* objectcollection_additem on the collection of kind and name. */
ZOL_INTERNAL void objectcollection_addtext(t_symbol *kind, t_symbol *name, t_symbol *list,
                                           t_symbol *item) ZOL_NOEXCEPT;
/* The object's class name into the list of the collection (kind, "newobj"); a null object
   adds nothing. */
ZOL_INTERNAL void objectcollection_addobject(t_symbol *kind, t_symbol *list,
                                             t_object *object) ZOL_NOEXCEPT;
/* The place of item in list (a string object counts as its text, other non-symbols as the
   empty symbol), or -1; the empty symbol is never found. */
ZOL_INTERNAL t_atom_long objectcollection_indexof(t_atomarray *list,
                                                  t_symbol *item) ZOL_NOEXCEPT;
/* The items of the list, front first, into items (at most max); the list's length. */
ZOL_INTERNAL int32_t objectcollection_getitems(t_object *collection, t_symbol *list,
                                               t_symbol **items, int32_t max) ZOL_NOEXCEPT;
/* Every collection's atom-array lists, copied, into the simple preferences under
   "objectcollection" (replacing what was there). */
ZOL_INTERNAL void objectcollection_save(void) ZOL_NOEXCEPT;
/* Copies the saved lists in; keys without "|" and lists that are no atom arrays are skipped. */
ZOL_INTERNAL void objectcollection_load(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
