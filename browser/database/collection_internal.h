// SPDX-License-Identifier: GPL-3.0-or-later
/* Collections: named groups of files the user makes (a list of files, a saved search, or a
   container of other collections). Each of the user's lives in "<name>.zolcoll" in the
   "collections" folder of the user's runtime folder; packages bring their own "collections"
   folders; the factory ones come as one list, "factory_content.json" in "interfaces". The
   one collection manager, bound to "##collectionmanager##", tells attached views "modified" and
   "delete" (data: the name symbol) after each write and delete. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Types of a collection. */
#define COLLECTION_UNKNOWN 0
#define COLLECTION_CONTAINER 1
#define COLLECTION_FILELIST 2
#define COLLECTION_QUERY 4

/* Sources of collection_getallnames and collection_getall. */
#define COLLECTION_USER 1
#define COLLECTION_FACTORY 2
#define COLLECTION_PACKAGES 4

/* Registers "collection", "collectionlist" and "collectionmanager" ("nobox") and makes the
   manager. Once at start-up; later calls do nothing. */
ZOL_INTERNAL void collections_init(void) ZOL_NOEXCEPT;
/* The manager, or null before collections_init. */
ZOL_INTERNAL t_object *collection_manager(void) ZOL_NOEXCEPT;

/* A collection from its dictionary form ("name", "contents", "type"); null without a name or
   contents. Freed with object_free. */
ZOL_INTERNAL t_object *collection_fromdictionary(t_dictionary *d) ZOL_NOEXCEPT;
/* Its dictionary form, new; null for a null collection. */
ZOL_INTERNAL t_dictionary *collection_todictionary(t_object *c) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *collection_getname(t_object *c) ZOL_NOEXCEPT;
/* "container", "filelist", "query" or "unknown". */
ZOL_INTERNAL t_symbol *collection_gettype(t_object *c) ZOL_NOEXCEPT;
/* A new atom array of the contents (nested collections as dictionaries). */
ZOL_INTERNAL t_atomarray *collection_getcontents(t_object *c) ZOL_NOEXCEPT;

/* Lists of collections. */
ZOL_INTERNAL t_object *collectionlist_fromdictionary(t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long collectionlist_getsize(t_object *list) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *collectionlist_getindex(t_object *list, t_atom_long index) ZOL_NOEXCEPT;
/* By name, or by path "Container/Child" through containers; null when absent. */
ZOL_INTERNAL t_object *collectionlist_getnamed(t_object *list, t_symbol *name) ZOL_NOEXCEPT;
/* Every name, containers giving their descendants' paths; a new block (sysmem_freeptr). */
ZOL_INTERNAL t_zol_err collectionlist_getnames(t_object *list, t_atom_long *count,
                                               t_symbol ***names) ZOL_NOEXCEPT;
ZOL_INTERNAL t_dictionary *collectionlist_todictionary(t_object *list) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err collectionlist_write(t_object *list, const char *name,
                                            int16_t path) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err collectionlist_read(const char *name, int16_t path,
                                           t_object **list) ZOL_NOEXCEPT;

/* The files of the user's collections folder. Names with "/", "\\" or "..", and empty ones,
   are refused with an error. */
ZOL_INTERNAL t_zol_err collection_updatefromdictionary(t_dictionary *d) ZOL_NOEXCEPT;
/* Refused (-1, both files kept) when the new name's file exists already; the same name is
   left as it is (0). */
ZOL_INTERNAL t_zol_err collection_renamenamed(const char *oldname,
                                              const char *newname) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err collection_deletenamed(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err collection_getallnames(t_atomarray **names, int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err collection_getall(t_atomarray **collections, int32_t flags) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *collection_find(t_symbol *name) ZOL_NOEXCEPT;
/* Without file: the name's collection file in folder path (0: the user's folder); with file:
   a clone of the list file's collection of that name or path (null for a container). */
ZOL_INTERNAL t_object *collection_read(const char *file, int16_t path,
                                       const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err collection_names(const char *file, int16_t path, t_atom_long *count,
                                        t_symbol ***names) ZOL_NOEXCEPT;
/* A new dictionary of the collection's file names, each with 1, into *d. */
ZOL_INTERNAL t_zol_err collection_filedictionary(t_object *c, t_dictionary **d) ZOL_NOEXCEPT;

/* A new atom array of n atoms that owns the objects they hold (freed with it). */
ZOL_INTERNAL t_atomarray *collection_ownedarray(t_atom_long n, const t_atom *atoms) ZOL_NOEXCEPT;

/* The user's collections folder (made with make), or 0. The factory list's folder, or 0. */
ZOL_INTERNAL int16_t collection_userfolder(int32_t make) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t collection_factoryfolder(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
