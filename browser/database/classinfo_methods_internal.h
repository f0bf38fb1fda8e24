// SPDX-License-Identifier: GPL-3.0-or-later
/* Which methods of a class belong on its reference page, in which order, and the comparisons
   and searches the class descriptions are built with. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_xmltree.h"

ZOL_EXTERN_C_BEGIN

/* What gathering a class's methods is asked to keep. flags go to
   object_refpage_method_is_undocumented too. */
typedef struct classinfo_method_filter {
    t_class *c;
    t_object *object;    /* the object described, or null */
    t_linklist **result; /* of t_messlist entries (selector first), made on the first kept */
    int32_t flags;
    char strict;         /* 1: the larger set of internal methods is left out */
    char codeonly;       /* methods called from code only may stay */
} t_classinfo_method_filter;

/* For hashtab_funall over a class's method table: appends the entry's method when it belongs
   on the page and its selector is not listed yet. 0. */
ZOL_INTERNAL int32_t classinfo_gather_method(t_hashtab_entry *entry,
                                             t_classinfo_method_filter *filter) ZOL_NOEXCEPT;
/* True for methods that never appear on a page. */
ZOL_INTERNAL int32_t classinfo_method_is_internal(t_object *x, t_hashtab_entry *entry,
                                                  int32_t strict) ZOL_NOEXCEPT;
/* As object_refpagename. */
ZOL_INTERNAL void classinfo_object_refpagename(t_object *x, char *buffer) ZOL_NOEXCEPT;
/* True when b is a or the page a is documented under. */
ZOL_INTERNAL int32_t classinfo_classname_matches(t_symbol *a, t_symbol *b) ZOL_NOEXCEPT;

/* Orderings for linklist_sort: non-zero when a comes first. */
ZOL_INTERNAL int32_t classinfo_compare_methods(void *a, void *b) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t classinfo_compare_names(void *a, void *b) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t classinfo_compare_attrs(void *a, void *b) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t classinfo_compare_elements(void *a, void *b) ZOL_NOEXCEPT;
/* Searches for linklist_findfirst: an entry whose first word is the symbol; an element whose
   "name" attribute is the symbol; a node whose parent element's "name" is the symbol. */
ZOL_INTERNAL int32_t classinfo_same_symbol(void *entry, void *symbol) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t refpage_element_named(void *node, void *symbol) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t classinfo_node_owner_named(void *node, void *symbol) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
