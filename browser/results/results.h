// SPDX-License-Identifier: GPL-3.0-or-later
/* The results protocol's shared parts and its classes: the "results" list box, the "photogrid"
   thumbnail grid box, and "objectsearch", the placeholder controller that answers a results
   list with three rows made from a search text ("webtest", a box of no behaviour, comes with
   it). A list or grid owns no data: it asks the object bound to its "controllername" for every
   row by messages named "<prefix>_<suffix>"; an object that answers them plays the
   results_provider role. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers "results" and "photogrid" (box), and the grid's tile cache; once. */
ZOL_INTERNAL void results_initclass(void) ZOL_NOEXCEPT;
/* Registers "photogrid" (box); results_initclass does. */
ZOL_INTERNAL void photogrid_initclass(void) ZOL_NOEXCEPT;
/* Registers "objectsearch" (nobox) with its table, and "webtest" (box); once. */
ZOL_INTERNAL void objectsearch_initclass(void) ZOL_NOEXCEPT;
/* The process-wide table an opener may list an object search in, by the key it gives it. */
ZOL_INTERNAL struct hashtab *objectsearch_table(void) ZOL_NOEXCEPT;
/* An object search listed in the table under key (null for none): freeing it unlists it. */
ZOL_INTERNAL t_object *objectsearch_new(t_symbol *key) ZOL_NOEXCEPT;
/* The search text and the results box it refreshes. */
ZOL_INTERNAL void objectsearch_setresults(t_object *search, t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *objectsearch_text(t_object *search) ZOL_NOEXCEPT;
/* Follows field's notifications ("searchtext", "free"), attached to it. */
ZOL_INTERNAL void objectsearch_attach(t_object *search, t_object *field) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
