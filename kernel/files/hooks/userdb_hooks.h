// SPDX-License-Identifier: GPL-3.0-or-later
/* What the lower layers reach up to the browser's user database for: its record of single
   files, the object name table, the object browser's collections, and the reference pages'
   cache of class descriptions. The kernel, the shell and the boxes never include the browser;
   they call through this table. Every entry starts as the plain thing (no database: nothing
   recorded, no entry, no collection), is set once by the browser when the library loads, before
   start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct userdb_hooks {
    /* The user database's record of single files. */
    void (*userdb_singleton_add)(const char *name);
    int32_t (*userdb_singleton_exists)(const char *name);
    void (*userdb_singleton_remove)(const char *name);
    /* Forgets the recorded files whose folders are managed now ("userdb.purge"). */
    void (*userdb_purge)(void);
    /* The object name table: adding a class's file, help and extra names, and looking them up
       (0 when it has an entry, -1 when it has none). */
    void (*nametab_add)(t_symbol *classname, t_symbol *file, t_symbol *help, t_symbol *extra);
    int32_t (*nametab_lookup)(t_symbol *classname, t_symbol **file, t_symbol **help,
                              t_symbol **extra);
    /* The names the object name table knows (its entries and the registered box classes) that
       begin with text (prefix non-zero) or contain it, case-sensitive, in name order: *count and
       a new array the caller frees with sysmem_freeptr; 0 and null when none match or the text
       is shorter than two characters. */
    void (*nametab_getmatches)(const char *text, int32_t *count, t_symbol ***matches,
                               int32_t prefix);
    /* The object browser's collections: the one of a class namespace and kind (null when there
       is no browser), and putting item at the front of its list name (non-zero when the list
       changed). Main thread. */
    t_object *(*objectcollection_get)(t_symbol *name_space, t_symbol *kind);
    int32_t (*objectcollection_additem)(t_object *collection, t_symbol *list, t_symbol *item);
    /* The reference pages' provider (null when there is none), and emptying its cache of class
       descriptions ("invalidaterefcache"). */
    t_object *(*classinfo_provider_get)(void);
    void (*classinfo_provider_clear)(t_object *provider);
} t_userdb_hooks;

ZOL_INTERNAL extern t_userdb_hooks userdb_hooks;
