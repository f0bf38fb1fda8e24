// SPDX-License-Identifier: GPL-3.0-or-later
/* Which methods of a class belong on its reference page, in which order, and the comparisons
   and searches the class descriptions are built with. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_xmltree.h"

ZOL_EXTERN_C_BEGIN

/* Flags of method gathering, beside zol_refpage.h's: what the video-engine check keeps. */
#define CLASSINFO_VYX_GROUPS 0x10      /* group references stay only with the group switch */
#define CLASSINFO_VYX_CLEARBANG 0x20   /* "clear" and "bang" stay only with their switch */
#define CLASSINFO_VYX_SPECIALONLY 0x100 /* a method of no special group is left out */

/* What gathering a class's methods is asked to keep. flags go to
   object_refpage_method_is_undocumented too. */
typedef struct classinfo_method_filter {
    t_class *c;
    t_object *object;    /* the object described, or null */
    t_linklist **result; /* of t_messlist entries (selector first), made on the first kept */
    int32_t flags;
    char strict;         /* 1: the larger set of internal methods is left out */
    char vyx;            /* the object wraps a video-engine object: its check runs */
    char codeonly;       /* methods called from code only may stay */
    char group;          /* the video engine's group references may stay */
    char clearbang;      /* "clear" and "bang" may stay */
    char state;          /* the video engine's state methods may stay */
} t_classinfo_method_filter;

/* For hashtab_funall over a class's method table: appends the entry's method when it belongs
   on the page and its selector is not listed yet. 0. */
ZOL_INTERNAL int32_t classinfo_gather_method(t_hashtab_entry *entry,
                                             t_classinfo_method_filter *filter) ZOL_NOEXCEPT;
/* True for methods that never appear on a page. */
ZOL_INTERNAL int32_t classinfo_method_is_internal(t_object *x, t_hashtab_entry *entry,
                                                  int32_t strict) ZOL_NOEXCEPT;
/* The names of the class's own attributes, sorted by name: a list of symbols the caller frees
   (object_free), or null when it has none. */
ZOL_INTERNAL t_linklist *classinfo_class_attrnames(t_class *c) ZOL_NOEXCEPT;
/* The reference groups of an object ("paraminspector", "vyx.group-mop", "vyx.group-gl"), at
   most max of them written into groups; their count. */
ZOL_INTERNAL int32_t classinfo_object_groups(t_object *x, t_symbol **groups,
                                             int32_t max) ZOL_NOEXCEPT;
/* As object_refpagename. */
ZOL_INTERNAL void classinfo_object_refpagename(t_object *x, char *buffer) ZOL_NOEXCEPT;
/* True when b is a or the page a is documented under. */
ZOL_INTERNAL int32_t classinfo_classname_matches(t_symbol *a, t_symbol *b) ZOL_NOEXCEPT;

/* The "name" attribute of an element, or null (also for what is not a live element). */
ZOL_INTERNAL t_symbol *refpage_element_name(void *node) ZOL_NOEXCEPT;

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
