// SPDX-License-Identifier: GPL-3.0-or-later
/* The six categories of project items, made once when the project class is set up and kept in
   the read-only list catrefs in this order: "patchers", "media", "code", "data", "externals",
   "other". Each of the first five takes the file kinds of its own table; "other" takes every
   kind the five do not. Category references are compared by identity. They live until quit.
   Read without a lock: the list never changes after set-up. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct categoryref {
    t_symbol *name;
    t_hashtab *kinds;     /* kinds this category takes; null for "other" */
    t_hashtab *excluded;  /* "other" only: every kind of the five named categories */
} t_categoryref;

enum { ZOL_PROJECT_CATEGORY_COUNT = 6 };

/* Makes the six records and catrefs; later calls do nothing. */
ZOL_INTERNAL void projectcategories_init(void) ZOL_NOEXCEPT;
/* Quit: frees the records, their tables and the list. */
ZOL_INTERNAL void projectcategories_free(void) ZOL_NOEXCEPT;
/* The list of the six category records in order, or null before set-up. */
ZOL_INTERNAL t_linklist *project_catrefs(void) ZOL_NOEXCEPT;
/* The record at index (0 to 5), or null. */
ZOL_INTERNAL t_categoryref *project_categoryat(t_atom_long index) ZOL_NOEXCEPT;
/* The record of that category name, or null. */
ZOL_INTERNAL t_categoryref *project_categorynamed(t_symbol *name) ZOL_NOEXCEPT;
/* True when the category takes the kind. */
ZOL_INTERNAL int32_t categoryref_acceptskind(const t_categoryref *category,
                                             const char *kind) ZOL_NOEXCEPT;
/* The first category in catrefs order that takes the kind: "other" takes the rest; null only
   before set-up. */
ZOL_INTERNAL t_categoryref *project_categoryforkind(const char *kind) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
