// SPDX-License-Identifier: GPL-3.0-or-later
/* Hash tables: a fixed, odd number of slots (59 by default), each a linked list of entry
   objects in the order they were first stored. Keys are symbols, compared by pointer, or
   integers cast to t_symbol *; a key's slot is its low 32 bits, unsigned, modulo the slot
   count. The table ("hashtab") and its entries ("hashtab_entry") are kernel objects; the table
   tells its attached clients of stores and removals unless it or the entry is silent. The
   ownership flags of zol_linklist.h, in the table's flags or an entry's, decide whether a value
   is freed and how. Each slot locks itself unless the table is read-only. A null table fails
   softly: -1 from the calls that answer an error code (hashtab_getkeys and hashtab_methodall
   answer 0), 0 or null from the rest. Any thread. */
#pragma once

#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct hashtab t_hashtab;

/* One entry, as iteration callbacks receive it. Layout fixed: fields only grow at the end. */
typedef struct hashtab_entry {
    t_object ob;
    t_symbol *key;           /* a symbol or an integer */
    t_object *value;
    int32_t flags;           /* ZOL_OBJ_FLAG_ bits of this entry */
    struct hashtab *parent;  /* the table it was stored into */
} t_hashtab_entry;

/* Flag of hashtab_storeflags only: add an entry even when the key is there; never stored. */
#define ZOL_HASHTAB_APPEND 0x20000000

/* A count of 0 or less gives 59 slots, an even count one more. Null when memory is short. */
ZOL_API t_hashtab *hashtab_new(int32_t slotcount) ZOL_NOEXCEPT;
/* Frees the table and its entries, never the values. */
ZOL_API t_zol_err hashtab_chuck(t_hashtab *x) ZOL_NOEXCEPT;
/* Removes every entry, freeing values by the flags. */
ZOL_API t_zol_err hashtab_clear(t_hashtab *x) ZOL_NOEXCEPT;

/* Storing. Replacing a value frees the old one unless the table or the old entry marks it
   REF or DATA, or it is the value being stored. */
ZOL_API t_zol_err hashtab_store(t_hashtab *x, t_symbol *key, t_object *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_storesym(t_hashtab *x, t_symbol *key, t_symbol *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_storelong(t_hashtab *x, t_symbol *key, t_atom_long value) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_storeflags(t_hashtab *x, t_symbol *key, t_object *value,
                                     int32_t flags) ZOL_NOEXCEPT;
/* As hashtab_store, but an existing entry keeps its flags and its old value is not freed. */
ZOL_API t_zol_err hashtab_store_safe(t_hashtab *x, t_symbol *key, t_object *value) ZOL_NOEXCEPT;

/* Looking up. The out values are cleared first; with several entries under one key (the
   append flag) the oldest answers. */
ZOL_API t_zol_err hashtab_lookup(t_hashtab *x, t_symbol *key, t_object **out_value) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_lookupsym(t_hashtab *x, t_symbol *key,
                                    t_symbol **out_value) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_lookuplong(t_hashtab *x, t_symbol *key,
                                     t_atom_long *out_value) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_lookupflags(t_hashtab *x, t_symbol *key, t_object **out_value,
                                      int32_t *out_flags) ZOL_NOEXCEPT;
/* The entry itself: valid until it is removed. */
ZOL_API t_zol_err hashtab_lookupentry(t_hashtab *x, t_symbol *key,
                                      t_hashtab_entry **out_entry) ZOL_NOEXCEPT;

/* Removing: delete frees the value by the flags, chuckkey never. -1 when the key is absent. */
ZOL_API t_zol_err hashtab_delete(t_hashtab *x, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_chuckkey(t_hashtab *x, t_symbol *key) ZOL_NOEXCEPT;

ZOL_API t_atom_long hashtab_getsize(t_hashtab *x) ZOL_NOEXCEPT;
/* With *count 0 or *keys null, *keys is a new block the caller frees with sysmem_freeptr;
   otherwise the caller's array of *count keys is filled. *count is set to the keys copied, in
   slot order. */
ZOL_API t_zol_err hashtab_getkeys(t_hashtab *x, t_atom_long *count,
                                  t_symbol ***keys) ZOL_NOEXCEPT;

/* Iterating, slot by slot, with the slot's lock released around each call; callbacks may
   delete entries. fun(entry, argument) for funall, fun(value, argument) for objfunall (live
   object values only). */
ZOL_API t_zol_err hashtab_funall(t_hashtab *x, method fun, void *argument) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_objfunall(t_hashtab *x, method fun, void *argument) ZOL_NOEXCEPT;
/* object_method on every live object value not marked DATA or MEMORY; up to 7 words. */
ZOL_API t_zol_err hashtab_methodall(t_hashtab *x, t_symbol *selector, ...) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_methodall_imp(t_hashtab *x, t_symbol *selector, void *p1, void *p2,
                                        void *p3, void *p4, void *p5, void *p6,
                                        void *p7) ZOL_NOEXCEPT;
/* The first value with test(value, argument) non-zero; test runs with the slot's lock held. */
ZOL_API t_zol_err hashtab_findfirst(t_hashtab *x, void **out_value, t_cmpfn test,
                                    void *argument) ZOL_NOEXCEPT;

/* Settings */
/* Nonzero: the slots take no lock; the caller serialises every change of the table. */
ZOL_API void hashtab_readonly(t_hashtab *x, int32_t readonly) ZOL_NOEXCEPT;
ZOL_API void hashtab_flags(t_hashtab *x, int32_t flags) ZOL_NOEXCEPT;
ZOL_API int32_t hashtab_getflags(t_hashtab *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_keyflags(t_hashtab *x, t_symbol *key, int32_t flags) ZOL_NOEXCEPT;
ZOL_API int32_t hashtab_getkeyflags(t_hashtab *x, t_symbol *key) ZOL_NOEXCEPT;
/* Posts slot statistics to the console. */
ZOL_API void hashtab_print(t_hashtab *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
