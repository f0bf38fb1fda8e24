// SPDX-License-Identifier: GPL-3.0-or-later
/* The records of the fast path cache, shared by its files (tables, look-up, report) and by
   their tests. The cache owns its folders through the folders table, each folder owns the files
   of its chain; the names and base-name indexes and the base-name chains only refer to file
   entries, and a file entry takes itself out of them on its way out. The per-file structures
   are chains through the entries and open-addressing indexes rather than lists and tables of
   element objects: those would cost several times the entry itself for every file. */
#pragma once

#include <stddef.h>

#include "kernel/files/search/pathcache_internal.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"

ZOL_EXTERN_C_BEGIN

/* Bits of t_pathcache_file::flags */
#define PATHCACHE_FILE_DUPLICATE 0x1  /* a file of the same lower name was added after this one */
#define PATHCACHE_FILE_WARNED 0x2     /* the duplicate warning for this entry has been posted */
#define PATHCACHE_FILE_SINGLE 0x4     /* added on its own, without a folder entry */

struct pathcache_folder;

/* Symbol to record, for the cache's own indexes (pathcache_index.cpp). */
typedef struct pathcache_index t_pathcache_index;

typedef struct pathcache_fast {
    t_object ob;
    t_hashtab *folders;            /* path id -> folder entry; owns them */
    t_pathcache_index *basenames;  /* base-name symbol -> base-name entry; owns them */
    t_pathcache_index *names;      /* lower-name symbol -> first file entry of that name */
    t_pathcache_changed callback;  /* on the main thread when a cached folder changes */
    void *argument;                /* handed to callback */
} t_pathcache_fast;

typedef struct pathcache_file {
    t_object ob;
    t_fourcc type;                     /* from the suffix, then as last read from disk */
    t_symbol *name;                    /* as stored on disk */
    t_symbol *lowername;               /* name with A-Z folded: the names table's key */
    t_symbol *basename;                /* lower name less the suffix of its type */
    int16_t path;                      /* the folder holding the file */
    int16_t stale;                     /* 1 when its information could not be read */
    uint32_t flags;                    /* PATHCACHE_FILE_ bits */
    uint64_t date;                     /* modification, seconds since 1904 */
    uint64_t size;                     /* bytes */
    struct pathcache_folder *folder;   /* the folder entry holding it, or null */
    t_pathcache_fast *cache;
    struct pathcache_file *nextinfolder;  /* the folder's next file, in listing order */
    struct pathcache_file *nextwithbase;  /* the next file of its base name, in order added */
    struct pathcache_file *previouswithbase;  /* the one before it, null for the first */
} t_pathcache_file;

typedef struct pathcache_folder {
    t_object ob;
    t_pathcache_file *files;  /* first of its file entries in listing order; owns them */
    uint64_t newest;          /* latest modification date of its files, seconds since 1904 */
    int16_t path;
    t_object *watcher;        /* the filewatcher on the folder; freed with the entry */
    t_pathcache_fast *cache;
    t_pathcache_file *lastfile; /* where the next file is appended */
    int32_t count;            /* files in the chain */
} t_pathcache_folder;

typedef struct pathcache_basename {
    t_object ob;
    t_symbol *basename;
    t_pathcache_file *files;  /* first file entry of this base name, in the order added */
    t_pathcache_file *lastfile;  /* the last of them, where the next is appended */
} t_pathcache_basename;

/* The key of path in the folders table and the duplicate lists. */
#define PATHCACHE_PATHKEY(path) ((t_symbol *)(t_ptr_int)(path))

/* The indexes of records that keep their key symbol at keyoffset. new: room for about
   expected records before the first growth; store puts record under its key, replacing the
   record stored there (0, or -1 when memory is short); values: up to max records into out,
   returns how many. */
ZOL_INTERNAL t_pathcache_index *pathcache_index_new(int32_t expected,
                                                    size_t keyoffset) ZOL_NOEXCEPT;
ZOL_INTERNAL void pathcache_index_free(t_pathcache_index *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void *pathcache_index_find(const t_pathcache_index *x,
                                        const t_symbol *key) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t pathcache_index_store(t_pathcache_index *x, void *record) ZOL_NOEXCEPT;
ZOL_INTERNAL void pathcache_index_remove(t_pathcache_index *x, const t_symbol *key) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t pathcache_index_count(const t_pathcache_index *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t pathcache_index_values(const t_pathcache_index *x, void **out,
                                            int32_t max) ZOL_NOEXCEPT;

/* A file entry's way out: off its folder's chain (when it has a folder) and freed, which takes
   it out of the names index and its base-name entry. */
ZOL_INTERNAL void pathcache_file_remove(t_pathcache_file *file) ZOL_NOEXCEPT;
/* The process-wide instance's record of further files of an on-disk name: a list of path ids
   (plain data), or null. */
ZOL_INTERNAL t_linklist *pathcache_duplicates(t_symbol *name) ZOL_NOEXCEPT;
/* name folded to lower case (A-Z only) into out, at most 511 bytes kept. */
ZOL_INTERNAL void pathcache_lowercase(const char *name, char *out) ZOL_NOEXCEPT;
/* "getpaths": a new list (free with object_free) of the cached folders' path ids as plain
   data, in the folders table's order. */
ZOL_INTERNAL t_linklist *pathcache_getpaths(t_object *cache) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

enum { PATHCACHE_NAME_MAX = 512 };  /* bytes of a lower or base name, its NUL included */
