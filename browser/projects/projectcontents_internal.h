// SPDX-License-Identifier: GPL-3.0-or-later
/* A project's contents: one dictionary per category under the category's name, in catrefs
   order, each mapping an item name to its item in insertion order. Finding, filing, walking and
   removing items, and the category queries through which a project view reads them (messages
   of the class, callable from code only). Main thread; the dictionaries lock themselves. */
#pragma once

#include "browser/projects/projectcategories_internal.h"
#include "browser/projects/projectitem_internal.h"
#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

/* Makes the contents when missing and an empty dictionary for every missing category. */
ZOL_INTERNAL void project_initcategories(t_project *x) ZOL_NOEXCEPT;
/* The category's item dictionary, or null (a category not among the keys is reported to the
   debug output). */
ZOL_INTERNAL t_dictionary *project_getcategorydictionary(
    t_project *x, const t_categoryref *category) ZOL_NOEXCEPT;
/* The item stored under exactly name in the category; with ignorecase, failing that, the first
   in key order equal to it ignoring ASCII case; else null. */
ZOL_INTERNAL t_projectitem *project_finditem(t_project *x, const t_categoryref *category,
                                             t_symbol *name, int32_t ignorecase) ZOL_NOEXCEPT;
/* 0 with *item (may be null) when an item of that name is in any category (categories in
   order, in each the exact name, then ignoring case), else 1. */
ZOL_INTERNAL int32_t project_finditembyname(t_project *x, const char *name,
                                            t_projectitem **item) ZOL_NOEXCEPT;

/* A visitor of project_iterate: 1 removes and frees the item, 2 stops the walk. */
typedef int32_t (*t_project_visitor)(t_project *x, t_projectitem *item,
                                     t_categoryref *category, void *data);
/* Visits every item, categories in order, in each from the last key to the first: 0, or -1
   when a visitor stopped the walk. */
ZOL_INTERNAL int32_t project_iterate(t_project *x, t_project_visitor visitor,
                                     void *data) ZOL_NOEXCEPT;

/* Files the item under its category (replacing a stored item of that name, not freeing it),
   watches it and tells the clients "add": 0, or -1 when no category takes its kind. */
ZOL_INTERNAL int32_t project_additem(t_project *x, t_projectitem *item) ZOL_NOEXCEPT;
/* Takes the item out and frees it when forced or when no patcher uses it, else makes it
   implicit; then drops it from every item's parents, removing implicit items left without. */
ZOL_INTERNAL void project_removeitem(t_project *x, t_projectitem *item,
                                     int32_t force) ZOL_NOEXCEPT;
/* Drops the item from every item's parents and removes implicit items left without parents. */
ZOL_INTERNAL void project_forgetitem(t_project *x, t_projectitem *item) ZOL_NOEXCEPT;
/* Frees every item and the contents (the project is being freed). */
ZOL_INTERNAL void project_freecontents(t_project *x) ZOL_NOEXCEPT;
/* The category of the item, found by identity among the dictionaries, or null. */
ZOL_INTERNAL t_categoryref *project_categoryofitem(t_project *x,
                                                   const t_projectitem *item) ZOL_NOEXCEPT;

/* Declares the category queries and item messages of the project class. */
ZOL_INTERNAL void project_declarecontentmethods(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
