// SPDX-License-Identifier: GPL-3.0-or-later
/* Dependency lists: every file a patcher document needs to run elsewhere (the patcher files it
   reaches, the modules its objects come from, the files, folders and packages their file-usage
   reports name, its explicit records). "dependencylist" of "nobox" is the list, made for one
   patcher and filled by walking it; "dependency" is one entry. The list owns its entries, in
   insertion order. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atomarray.h"
#include "zol_fileformat.h"
#include "zol_linklist.h"
#include "zol_object.h"

#define DEPENDENCY_FLAG_EXPLICIT 0x1       /* from the explicit records of the list's patcher */
#define DEPENDENCY_FLAG_FROMONLYFOLDER 0x2 /* found only while scanning a folder entry */
#define DEPENDENCY_FLAG_ASKED 0x4          /* a file-usage line asked for it with flag 1 */
#define DEPENDENCY_FLAG_PACKAGE 0x10
#define DEPENDENCY_FLAG_ADDEDFOLDER 0x20   /* a folder from "addfolder" */
#define DEPENDENCY_FLAG_INFOLDER 0x40      /* a file-usage line asked for it with flag 4 */
#define DEPENDENCY_FLAG_FOLDERFLAG 0x1000  /* "addfolder" with its second argument set */
#define DEPENDENCY_FLAG_REDUNDANT 0x8000   /* marked by pruning, removed in the same pass */

typedef struct _dependency {
    t_object ob;
    t_symbol *name;       /* the file or folder name; with its suffix once located */
    int32_t type;         /* four-character code, 0 when unknown */
    t_atomarray *sources; /* symbols, each once, in asking order */
    int32_t flags;        /* DEPENDENCY_FLAG_ bits */
    int16_t path;         /* folder the file was found in; 0 when not found */
    uint64_t moddate;     /* seconds since 1904; 0 when unknown */
    uint64_t size;        /* bytes; 0 when unknown */
} t_dependency;

typedef struct _dependencylist {
    t_object ob;
    t_object *patcher;    /* the patcher described; a reference */
    t_linklist *entries;  /* owns its t_dependency objects */
    t_symbol *source;     /* recorded as the source of the entries being added */
    char scanning;        /* 1 while a folder entry is scanned */
    t_linklist *previous; /* the entries before a refresh, only during it */
} t_dependencylist;

ZOL_EXTERN_C_BEGIN

/* Registers "dependencylist", then "dependency", in "nobox"; once. */
ZOL_INTERNAL void dependencylist_initclass(void) ZOL_NOEXCEPT;
/* A list for patcher, refreshed at once; null when it cannot be made. Freed with object_free. */
ZOL_INTERNAL t_object *dependencylist_new(t_object *patcher) ZOL_NOEXCEPT;
/* Registers "dependency" in "nobox"; once. */
ZOL_INTERNAL void dependency_initclass(void) ZOL_NOEXCEPT;
/* A new entry of that name and type: no sources, flags 0, path 0. */
ZOL_INTERNAL t_dependency *dependency_new(t_symbol *name, t_fourcc type) ZOL_NOEXCEPT;
/* Appends source to the entry's sources unless it is there already. */
ZOL_INTERNAL void dependency_addsource(t_dependency *x, t_symbol *source) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t dependency_hassource(t_dependency *x, t_symbol *source) ZOL_NOEXCEPT;

/* Whether entry x matches name for one of the count types: the same symbol, or name plus a
   suffix registered for one of the types. */
ZOL_INTERNAL int32_t dependency_matches(t_dependency *x, t_symbol *name, const t_fourcc *types,
                                        int16_t count) ZOL_NOEXCEPT;
/* The first entry of entries matching name for one of the types, or null. */
ZOL_INTERNAL t_dependency *dependencylist_find(t_linklist *entries, t_symbol *name,
                                               const t_fourcc *types,
                                               int16_t count) ZOL_NOEXCEPT;
/* Adds a file or folder (path 0: looked for); see dependencylist_walk.cpp. The entry, or null. */
ZOL_INTERNAL t_dependency *dependencylist_add(t_dependencylist *x, t_symbol *name, int16_t path,
                                              const t_fourcc *types, int16_t count,
                                              int32_t flags, t_symbol *source,
                                              int32_t processing) ZOL_NOEXCEPT;
/* Rebuilds the list from its patcher, then prunes. */
ZOL_INTERNAL void dependencylist_refresh(t_dependencylist *x) ZOL_NOEXCEPT;
/* Removes the entries that lie in a folder entry of the list and were asked for as such. */
ZOL_INTERNAL void dependencylist_prune(t_dependencylist *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
