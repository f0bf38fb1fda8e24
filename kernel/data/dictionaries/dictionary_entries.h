// SPDX-License-Identifier: GPL-3.0-or-later
/* The entries of one dictionary: records kept in the store's own chunks, one array of pointers
   to them in insertion order and, once there are more than a few, an open-addressing index by
   key beside it. Documents are made of thousands of small dictionaries, so an entry costs a
   24-byte record and one pointer (and two index slots in a big one), with no object, table
   record or list links of its own; a parsed one, whose records lie in a row in its own block,
   not even the pointer, and the store itself is three words. A record never moves while it is
   in the store, so a walk's visitor may add entries and still read its own. Removing an entry
   while a walk runs leaves a hole that the walk steps over; the array closes up when the last
   walk ends. A removed record is kept for the next entry added.

   Plain data: a zeroed record is an empty store. Not locked: the dictionary's lock guards it. */
#pragma once

#include <cassert>
#include <cstdint>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"

struct dictionary_entry {
    uintptr_t keyword;  /* the key's address (0 while the record is spare), the value's flags in
                           the low bits a symbol's alignment leaves clear (entries_keyword) */
    t_atom value;       /* several atoms are an object atom holding an atom array */
};

/* An entry's flags take three bits: the two that leave an object value unowned, the one that
   says a memory block, all three together for a builder's value (heldtext_entryflag). Other
   bits a caller gives change nothing a dictionary does with its value, and are not kept. */
constexpr uintptr_t entries_flagbits = 7;

inline uintptr_t entries_keyword(t_symbol *key, int32_t flags)
{
    assert(!(reinterpret_cast<uintptr_t>(key) & entries_flagbits));
    uintptr_t bits = static_cast<uintptr_t>(flags) & entries_flagbits;
    if (flags & heldtext_entryflag) {
        bits = entries_flagbits;
    } else if (bits == entries_flagbits) {
        bits = ZOL_DICTIONARY_FLAG_REF | ZOL_DICTIONARY_FLAG_DATA;  // unowned says it all
    }
    return reinterpret_cast<uintptr_t>(key) | bits;
}

inline t_symbol *entry_key(const t_dictionary_entry *entry)
{
    return reinterpret_cast<t_symbol *>(entry->keyword & ~entries_flagbits);
}

inline bool entry_haskey(const t_dictionary_entry *entry, t_symbol *key)
{
    return (entry->keyword ^ reinterpret_cast<uintptr_t>(key)) <= entries_flagbits;
}

/* True for a value a builder stored (heldtext_entryflag). */
inline bool entry_isbuilders(const t_dictionary_entry *entry)
{
    return (entry->keyword & entries_flagbits) == entries_flagbits;
}

inline int32_t entry_flags(const t_dictionary_entry *entry)
{
    const auto bits = static_cast<int32_t>(entry->keyword & entries_flagbits);
    return bits == static_cast<int32_t>(entries_flagbits) ? heldtext_entryflag : bits;
}

inline void entry_set(t_dictionary_entry *entry, t_symbol *key, const t_atom &value,
                      int32_t flags)
{
    entry->keyword = entries_keyword(key, flags);
    entry->value = value;
}

inline void entry_setflags(t_dictionary_entry *entry, int32_t flags)
{
    entry->keyword = entries_keyword(entry_key(entry), flags);
}

/* A run of records after a small header. */
struct EntryChunk {
    EntryChunk *next;  /* older chunks */
    int32_t capacity;  /* records the chunk holds */
    int32_t fresh;     /* records handed out so far */
};

/* The word of a store whose records lie in a row in memory a builder lent (entries_start):
   their address with bit 0 set and their count in the top bits, which user-space addresses
   leave clear. Those records are then the order, and no order list is kept. */
constexpr uintptr_t entries_lent_mark = 1;
constexpr int entries_lent_shift = 48;
constexpr uintptr_t entries_lent_address = (uintptr_t{1} << entries_lent_shift) - 2;

/* Up to this many entries a scan is as quick as hashing: a bigger store keeps an index by key
   (linear probing, its slot count, a power of two, in the word before its first slot). The
   index's address is not in the store itself, as most dictionaries have none: it is the first
   word of the order list's header, or, for records lent in a row, the word before the first
   record, which only a lent row of more than this many records has room for. */
constexpr int32_t entries_small_size = 16;

struct DictionaryEntries {
    t_dictionary_entry **order;  /* insertion order, null holes left by removals during walks;
                                    four words before it: the index (null for none), the record
                                    chunks (bit 0 set when some records lie in lent memory),
                                    the records free for reuse, the positions' count. Null
                                    while empty, or lent records in a row (entries_lent_mark) */
    int32_t used;                /* positions of order in use, holes included */
    int32_t size;                /* entries */
    int32_t walks;               /* walks in progress; atomic (read-only stores walk unlocked) */
    int32_t slotcount;           /* the table size asked for: the order of entries_keys_bytable */
};

/* True while the store's records lie in a row in lent memory, with no order list. */
inline bool entries_inrow(const DictionaryEntries &store)
{
    return reinterpret_cast<uintptr_t>(store.order) & entries_lent_mark;
}

/* Where the store's index address is kept; null for a store that has no room for one (and
   so no index). */
inline t_dictionary_entry ***entries_indexword(const DictionaryEntries &store)
{
    const auto word = reinterpret_cast<uintptr_t>(store.order);
    if (!(word & entries_lent_mark)) {
        return store.order ? reinterpret_cast<t_dictionary_entry ***>(store.order - 4) : nullptr;
    }
    if (static_cast<int32_t>(word >> entries_lent_shift) <= entries_small_size) return nullptr;
    return reinterpret_cast<t_dictionary_entry ***>(word & entries_lent_address) - 1;
}

/* The store's index, or null while it has few entries. */
inline t_dictionary_entry **entries_index(const DictionaryEntries &store)
{
    t_dictionary_entry ***word = entries_indexword(store);
    return word ? *word : nullptr;
}

/* The entry at position i (below used) of the order: null for a hole. */
inline t_dictionary_entry *entries_at(const DictionaryEntries &store, int32_t i)
{
    const auto word = reinterpret_cast<uintptr_t>(store.order);
    if (!(word & entries_lent_mark)) return store.order[i];
    return reinterpret_cast<t_dictionary_entry *>(word & entries_lent_address) + i;
}

/* An entry's value as it leaves the store, for its owner to release. */
struct TakenValue {
    t_atom value;
    int32_t flags;
};

ZOL_INTERNAL t_dictionary_entry *entries_find(const DictionaryEntries &store,
                                           t_symbol *key) noexcept;

/* Room for count more entries without further allocation; false when out of memory. */
ZOL_INTERNAL bool entries_reserve(DictionaryEntries &store, int32_t count) noexcept;

/* Appends a new entry for a key that is not in the store yet; null when out of memory (the
   value then stays with the caller). */
ZOL_INTERNAL t_dictionary_entry *entries_add(DictionaryEntries &store, t_symbol *key,
                                          const t_atom &value, int32_t flags) noexcept;

/* For a writer appending count entries of distinct keys new to the store, all at once: when
   the store has room made ahead for them (entries_reserve) and stays small enough to need no
   index, count records taken in and placed at the end of the order, for the caller to write
   whole (entry_set) before anything else reads the store; null otherwise, changing nothing
   (entries_add then goes one by one). */
ZOL_INTERNAL t_dictionary_entry *entries_add_row(DictionaryEntries &store,
                                                 int32_t count) noexcept;

/* Takes the entry out (a hole while a walk runs) and hands its value to the caller; false when
   it is not in the store, or when records in a row need an order list and memory is short. */
ZOL_INTERNAL bool entries_take(DictionaryEntries &store, t_dictionary_entry *entry,
                               TakenValue &taken) noexcept;

/* Empties the store and hands every value to the caller (which releases them), in order, as a
   malloc block in *out; returns their count. The slot count becomes slotcount. Called during a
   walk, the walk sees only holes from here on. */
ZOL_INTERNAL int32_t entries_takeall(DictionaryEntries &store, TakenValue **out,
                                     int32_t slotcount) noexcept;

/* Gives back the store's memory (not the values). */
ZOL_INTERNAL void entries_free(DictionaryEntries &store) noexcept;

/* A builder may lend a new store entries_lentsize(count) bytes at room (8-byte aligned, living
   as long as the store's dictionary): the records of its first count entries come from there
   (after a word for the index when count is more than entries_small_size), and are never
   given back. Until the store outgrows them or loses an entry, those records in a row are its
   order, and it keeps no order list. A count too big to lend for has a size of 0 (the store
   then makes its own records). entries_start writes a new store whole, empty, with the given
   slot count, lent the room (none for a null room). Inline: a reader sizes dictionaries by the
   ten thousand. */
constexpr int32_t entries_largest_lent = (1 << (64 - entries_lent_shift)) - 1;  // count's bits
inline size_t entries_lentsize(int32_t count)
{
    if (count <= 0 || count > entries_largest_lent) return 0;
    const size_t index_word = count > entries_small_size ? sizeof(void *) : 0;
    return index_word + static_cast<size_t>(count) * sizeof(t_dictionary_entry);
}

/* Inline, word by word: the maker of a new block reads nothing back from it, and a whole value
   built aside would be copied in through wider loads than the stores that made it. */
inline void entries_start(DictionaryEntries &store, void *room, int32_t count, int32_t slotcount)
{
    auto address = reinterpret_cast<uintptr_t>(room);
    const bool lent = room && count > 0 && count <= entries_largest_lent &&
                      !(address & ~entries_lent_address);
    if (lent && count > entries_small_size) {
        *static_cast<void **>(room) = nullptr;  // the index's word, before the records
        address += sizeof(void *);
    }
    store.order = lent ? reinterpret_cast<t_dictionary_entry **>(
                             address | entries_lent_mark |
                             (static_cast<uintptr_t>(count) << entries_lent_shift))
                       : nullptr;
    store.used = 0;
    store.size = 0;
    store.walks = 0;
    store.slotcount = slotcount;
}

/* For a builder with count entries of distinct keys: when the store is an empty lent one with
   room for them all and needs no index for so few, the records to write them to in order, each
   whole, before entries_appended(store, count) takes them in; null otherwise. Inline: a reader
   fills dictionaries by the ten thousand. */
inline t_dictionary_entry *entries_lent_records(DictionaryEntries &store, int32_t count)
{
    const auto word = reinterpret_cast<uintptr_t>(store.order);
    if (count <= 0 || count > entries_small_size || store.used || !(word & entries_lent_mark)) {
        return nullptr;
    }
    if (count > static_cast<int32_t>(word >> entries_lent_shift)) return nullptr;
    return reinterpret_cast<t_dictionary_entry *>(word & entries_lent_address);
}

inline void entries_appended(DictionaryEntries &store, int32_t count)
{
    store.used = count;
    store.size = count;
}

/* Moves whatever the store holds in lent memory (its records, order list and held texts) to
   memory of its own, so the store may pass to another dictionary; false, the same entries
   and values, when out of memory or walked. */
ZOL_INTERNAL bool entries_unlend(DictionaryEntries &store) ZOL_NOEXCEPT;

/* Room for exactly the entries held: for a builder that is done. */
ZOL_INTERNAL void entries_shrink(DictionaryEntries &store) noexcept;

/* Calls visit(entry, argument) for every entry in order, entries appended meanwhile included;
   entries removed meanwhile are skipped. */
ZOL_INTERNAL void entries_walk(DictionaryEntries &store,
                               void *(*visit)(t_dictionary_entry *, void *),
                               void *argument) noexcept;

/* The same walk with held texts left as they are (dictionary_heldtext.h), for a visitor that
   copies values and never hands one out. */
ZOL_INTERNAL void entries_walk_held(DictionaryEntries &store,
                                    void *(*visit)(t_dictionary_entry *, void *),
                                    void *argument) noexcept;

/* The keys as the hash table of slotcount slots would list them: slot by slot, each slot's keys
   in insertion order. keys must have room for size entries; false when out of memory. */
ZOL_INTERNAL bool entries_keys_bytable(const DictionaryEntries &store,
                                       t_symbol **keys) noexcept;
