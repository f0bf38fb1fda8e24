// SPDX-License-Identifier: GPL-3.0-or-later
/* The symbol table's lookup index: every symbol, static or run-time, keyed by a hash of its
   whole name. The bucket chains group names by their first characters only, so names that
   share a long prefix share a chain; the index finds a name in about one probe whatever the
   chains look like. Lookups take no lock; adding is done under the symbol table's lock. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Hash of the whole text; *length gets its length. */
ZOL_INTERNAL uint64_t symbolindex_hash(const char *text, size_t *length) noexcept;
/* The same for a text already measured: n is its length. */
ZOL_INTERNAL uint64_t symbolindex_hash_measured(const char *text, size_t n) noexcept;

/* The symbol whose name is the length characters of text, or null. Takes no lock: a symbol
   being added by another thread may be missed, so a miss is confirmed under the table's lock. */
ZOL_INTERNAL t_symbol *symbolindex_find(const char *text, size_t length,
                                        uint64_t hash) noexcept;

/* Makes room for one more symbol; false when none can be had, and then nothing may be added.
   Caller holds the symbol table's lock (or is making the table), as for symbolindex_add. */
bool symbolindex_reserve(void) noexcept;

/* Publishes s, whose name of length characters hashes to hash, after a successful
   symbolindex_reserve. */
void symbolindex_add(t_symbol *s, uint64_t hash, size_t length) noexcept;
