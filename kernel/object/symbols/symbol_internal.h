// SPDX-License-Identifier: GPL-3.0-or-later
/* The symbol table's internal calls: start-up, the two steps gensym is made of (for the few
   kernel routines that intern names themselves, under the table's lock), the hash, and the
   kernel's predefined static symbols, which kernel code may use directly without a lookup. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

enum {
    SYMBOL_BUCKET_HEADS = 32768,  /* bucket array of the run-time symbols */
    SYMBOL_BUCKET_MODULUS = 32749,/* buckets in use; the last 19 heads stay empty */
    SYMBOL_BLOCK_RECORDS = 160,   /* records carved from one allocator block */
    SYMBOL_POOL_BYTES = 32768,    /* one name pool */
    SYMBOL_NAME_MAX = 32767       /* longest text kept in a pool; a longer one gets its own block */
};

/* The static symbols, in table order, and their number. Their s_next is unused. */
ZOL_INTERNAL extern t_symbol symbol_static[];
ZOL_INTERNAL extern const int32_t symbol_static_count;

/* Makes the table; a second call does nothing. Start-up, before other threads run. */
ZOL_INTERNAL void symtab_init(void) ZOL_NOEXCEPT;

/* The symbol for the whole text, or null; on null *bucket gets the
   bucket index for symtab_insert. Takes no lock. */
ZOL_INTERNAL t_symbol *symtab_lookup(const char *text, int32_t *bucket) ZOL_NOEXCEPT;

/* Makes a run-time symbol for text in bucket; null when no record or name space can be had.
   The caller holds the table's lock (symtab_lock) and has just had a miss from symtab_lookup. */
ZOL_INTERNAL t_symbol *symtab_insert(const char *text, int32_t bucket) ZOL_NOEXCEPT;

/* The table's insertion lock, made on first use. symtab_lock returns nonzero when it locked. */
ZOL_INTERNAL int32_t symtab_lock(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void symtab_unlock(void) ZOL_NOEXCEPT;

/* gensym for a text in a buffer that holds other texts at other times (a token, a document's
   string): the same symbol, through the thread's recent answers kept by the text itself
   instead of by its address, which only ever help texts at fixed addresses. */
ZOL_INTERNAL t_symbol *symbol_fromtext(const char *text) ZOL_NOEXCEPT;

/* h = (h + c) * c over the first 16 characters as signed bytes, from h = 1; a name longer than
   16 characters that starts with "obj:" is hashed over its last 16. */
ZOL_INTERNAL uint32_t symbol_hash(const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
