// SPDX-License-Identifier: GPL-3.0-or-later
/* The index map: the ordered rows of one section of a table view. A row id is an opaque
   pointer-sized value chosen by the table's client (0 is never a row); the map finds a row's
   position from its id and its id from its position, both in constant time. It is a kernel
   object of class "indexmap" (no messages, in no namespace: only indexmap_new makes one),
   freed with object_free.
   Changes take the map's own lock; the lookups take none (rows change on the main thread). */
#pragma once

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_object.h"

typedef struct _indexmap t_indexmap;

/* One row: its position, its id, and the mark a batch removal sets. */
typedef struct _indexmap_entry {
    int32_t index;
    void *id;
    int32_t marked;
} t_indexmap_entry;

/* Makes the class once; the patcher's class registration calls it at start-up. */
ZOL_INTERNAL void indexmap_initclass(void) noexcept;
ZOL_INTERNAL t_class *indexmap_getclass(void) noexcept;
/* An empty map of capacity 100. */
ZOL_INTERNAL t_indexmap *indexmap_new(void) noexcept;
/* The class's free routine, reached through object_free: frees every entry and the lock. */
ZOL_INTERNAL void indexmap_free(t_indexmap *x) noexcept;
/* Adding an id the map holds already is refused (the map stays as it was): -1. Else 0. */
ZOL_INTERNAL t_zol_err indexmap_append(t_indexmap *x, void *id) noexcept;
/* The position is clamped to 0 .. count. */
ZOL_INTERNAL t_zol_err indexmap_insert(t_indexmap *x, int32_t position, void *id) noexcept;
/* 0 when removed, -1 when the id is not there. */
ZOL_INTERNAL t_zol_err indexmap_remove(t_indexmap *x, void *id) noexcept;
/* Removes each listed id that is there, in one pass; the others keep their order. 0. */
ZOL_INTERNAL t_zol_err indexmap_removemany(t_indexmap *x, int32_t n, void **ids) noexcept;
/* Stable merge sort: compare(a, b) non-zero keeps a before b. Runs with the lock held: the
   comparison must not change this map. */
ZOL_INTERNAL void indexmap_sort(t_indexmap *x, t_cmpfn compare) noexcept;
ZOL_INTERNAL void indexmap_clear(t_indexmap *x) noexcept;
/* 0 and the position when the id is there, else -1. */
ZOL_INTERNAL t_zol_err indexmap_getindex(t_indexmap *x, void *id, int32_t *position) noexcept;
/* The id at a position, null outside 0 .. count - 1. */
ZOL_INTERNAL void *indexmap_getid(t_indexmap *x, int32_t position) noexcept;
ZOL_INTERNAL int32_t indexmap_getcount(t_indexmap *x) noexcept;
ZOL_INTERNAL int32_t indexmap_getcapacity(t_indexmap *x) noexcept;
/* The entry at a position, null outside: for readers that walk the rows. */
ZOL_INTERNAL t_indexmap_entry *indexmap_getentry(t_indexmap *x, int32_t position) noexcept;
