// SPDX-License-Identifier: GPL-3.0-or-later
/* The entries of one dictionary: one array in insertion order and, once there are more than a
   few, an open-addressing index by key beside it. Documents are made of thousands of small
   dictionaries, so an entry costs one pointer in the array (and two index slots in a big one)
   instead of a table record and two list links. Removing an entry while a walk runs leaves a
   hole that the walk steps over; the array closes up when the last walk ends.

   Plain data: a zeroed record is an empty store. Not locked: the dictionary's lock guards it. */
#pragma once

#include <cstdint>

#include "zol_dictionary.h"

struct DictionaryEntries {
    t_dictionary_entry **order;  /* insertion order; null holes left by removals during walks */
    t_dictionary_entry **index;  /* by key, linear probing; null while there are few entries */
    int32_t used;                /* positions of order in use, holes included */
    int32_t capacity;            /* positions order has room for */
    int32_t size;                /* entries */
    int32_t index_capacity;      /* a power of two, or 0 */
    int32_t walks;               /* walks in progress; atomic (read-only stores walk unlocked) */
    int32_t slotcount;           /* the table size asked for: the order of entries_keys_bytable */
};

t_dictionary_entry *entries_find(const DictionaryEntries &store, t_symbol *key) noexcept;

/* Appends an entry whose key is not in the store yet; false when out of memory. */
bool entries_append(DictionaryEntries &store, t_dictionary_entry *entry) noexcept;

/* Takes the entry out (a hole while a walk runs); false when it is not in the store. */
bool entries_take(DictionaryEntries &store, t_dictionary_entry *entry) noexcept;

/* Hands every entry to the caller (which frees them) and empties the store; the slot count
   becomes slotcount. Entries are put in out in order; returns their count. Called during a
   walk, the walk sees only holes from here on. */
int32_t entries_takeall(DictionaryEntries &store, t_dictionary_entry ***out,
                        int32_t slotcount) noexcept;

/* Gives back the store's memory (not the entries). */
void entries_free(DictionaryEntries &store) noexcept;

/* Room for exactly the entries held: for a builder that is done. */
void entries_shrink(DictionaryEntries &store) noexcept;

/* Calls visit(entry, argument) for every entry in order, entries appended meanwhile included;
   entries removed meanwhile are skipped. */
void entries_walk(DictionaryEntries &store, void *(*visit)(t_dictionary_entry *, void *),
                  void *argument) noexcept;

/* The keys as the hash table of slotcount slots would list them: slot by slot, each slot's keys
   in insertion order. keys must have room for size entries; false when out of memory. */
bool entries_keys_bytable(const DictionaryEntries &store, t_symbol **keys) noexcept;
