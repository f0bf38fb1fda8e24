// SPDX-License-Identifier: GPL-3.0-or-later
/* Hash tables: a fixed number of slots (odd, 59 by default), each a list of entries in the order
   they were stored. Keys are symbols, compared by pointer, or integers cast to t_symbol *; a
   key's slot is its low 32 bits, unsigned, modulo the slot count. Each slot locks itself unless
   the table is read-only. For now a table holds its values by reference or as data only: it
   never frees a value or sends it a message. Any thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct hashtab t_hashtab;

/* Value flags of a store */
#define ZOL_OBJ_FLAG_REF 0x1       /* the value is not owned */
#define ZOL_OBJ_FLAG_DATA 0x2      /* the value is a symbol or a number, not an object */
#define ZOL_OBJ_FLAG_MEMORY 0x4    /* the value is a kernel memory block */
#define ZOL_OBJ_FLAG_SILENT 0x100  /* no notifications */
#define ZOL_HASHTAB_APPEND 0x20000000 /* store a new entry even when the key is there */

/* A count of 0 or less gives 59 slots, an even count one more. Null when memory is short. */
ZOL_API t_hashtab *hashtab_new(int32_t slotcount) ZOL_NOEXCEPT;
/* Frees the table and its entries, never the values. */
ZOL_API t_zol_err hashtab_chuck(t_hashtab *x) ZOL_NOEXCEPT;
/* Replaces the value of the key's first entry (flags and all), or appends a new entry. */
ZOL_API t_zol_err hashtab_storeflags(t_hashtab *x, t_symbol *key, t_object *value,
                                     int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_storelong(t_hashtab *x, t_symbol *key, t_atom_long value) ZOL_NOEXCEPT;
/* *out_value is null (or 0) unless the key is found. */
ZOL_API t_zol_err hashtab_lookup(t_hashtab *x, t_symbol *key, t_object **out_value) ZOL_NOEXCEPT;
ZOL_API t_zol_err hashtab_lookuplong(t_hashtab *x, t_symbol *key,
                                     t_atom_long *out_value) ZOL_NOEXCEPT;
/* Removes the key's first entry without touching its value; -1 when the key is absent. */
ZOL_API t_zol_err hashtab_chuckkey(t_hashtab *x, t_symbol *key) ZOL_NOEXCEPT;
ZOL_API t_atom_long hashtab_getsize(t_hashtab *x) ZOL_NOEXCEPT;
/* Nonzero: the slots take no lock; the caller serialises every use of the table. */
ZOL_API void hashtab_readonly(t_hashtab *x, int32_t readonly) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
