// SPDX-License-Identifier: GPL-3.0-or-later
/* The entry store of a dictionary (see dictionary_entries.h). Records come from chunks that
   only grow in number, each a run of records after a small header; spare records are reused
   before a chunk is touched. The chain of chunks and the spare records hang from the order
   list's header: only a store with an order list makes records of its own or loses entries.
   The index holds entry pointers and is found by the key symbol's address; it is made when the
   store passes small_size entries and kept at most half full, and removal shifts later members
   of a probe run back instead of leaving tombstones.

   A builder may lend the store room for records in its own block (entries_start): no header,
   the records' address and count ride in the order word, and they are never given back here.
   While the store only appends within them, those records in a row are the order and no order
   list is made: a parsed document saves a pointer an entry. Once it has an order list, records
   already lent stay where they are (the chunk word's bit 0 says so) and new ones come from
   chunks. The same block may lend the values their texts (dictionary_heldtext.h); a store
   leaving it copies them out. */
#include "kernel/data/dictionaries/dictionary_entries.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/objects/object_heap.h"

namespace {

constexpr int32_t small_size = entries_small_size;
constexpr int32_t first_capacity = 4;
constexpr int32_t largest_chunk = 256;  // records per chunk made by single appends

}  // namespace

namespace {

bool has_order(const DictionaryEntries &store)
{
    return store.order && !entries_inrow(store);
}

int32_t lent_count(const DictionaryEntries &store)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(store.order) >> entries_lent_shift);
}

t_dictionary_entry *lent_records(const DictionaryEntries &store)
{
    return reinterpret_cast<t_dictionary_entry *>(reinterpret_cast<uintptr_t>(store.order) &
                                                  entries_lent_address);
}

t_dictionary_entry *records_of(EntryChunk *chunk)
{
    return reinterpret_cast<t_dictionary_entry *>(chunk + 1);
}

/* The order list's header: the index (entries_indexword), the chunk word, the first spare
   record (chained through their values), the positions' count. */
constexpr int32_t order_header = 4;
constexpr uintptr_t some_lent = 1;  // in the chunk word: records lie in lent memory too

uintptr_t &chunk_word(const DictionaryEntries &store)
{
    return *reinterpret_cast<uintptr_t *>(store.order - 3);
}

EntryChunk *chunks_of(const DictionaryEntries &store)
{
    return reinterpret_cast<EntryChunk *>(chunk_word(store) & ~some_lent);
}

int32_t order_capacity(const DictionaryEntries &store)
{
    if (entries_inrow(store)) return lent_count(store);
    return store.order ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(store.order[-1])) : 0;
}

t_dictionary_entry **new_order(int32_t capacity)
{
    auto *block = static_cast<t_dictionary_entry **>(smallblock_alloc(
        static_cast<size_t>(capacity + order_header) * sizeof(t_dictionary_entry *)));
    if (!block) return nullptr;
    block[0] = nullptr;
    block[1] = nullptr;
    block[2] = nullptr;
    block[3] = reinterpret_cast<t_dictionary_entry *>(static_cast<uintptr_t>(capacity));
    return block + order_header;
}

void free_order_block(t_dictionary_entry **order)
{
    if (order) smallblock_free(order - order_header);
}

/* The first spare record. */
t_dictionary_entry *spare_of(const DictionaryEntries &store)
{
    return has_order(store) ? store.order[-2] : nullptr;
}

void set_spare(DictionaryEntries &store, t_dictionary_entry *record)
{
    if (has_order(store)) store.order[-2] = record;
}

/* True when the next entry may go to the next lent record without an order list. */
bool flat_room(const DictionaryEntries &store)
{
    return entries_inrow(store) && store.used < lent_count(store);
}

bool add_chunk(DictionaryEntries &store, int32_t capacity)
{
    const size_t bytes =
        sizeof(EntryChunk) + static_cast<size_t>(capacity) * sizeof(t_dictionary_entry);
    auto *chunk = static_cast<EntryChunk *>(smallblock_alloc(bytes));
    if (!chunk) return false;
    *chunk = {chunks_of(store), capacity, 0};
    uintptr_t &word = chunk_word(store);
    word = reinterpret_cast<uintptr_t>(chunk) | (word & some_lent);
    return true;
}

// Only for a store with an order list.
t_dictionary_entry *take_record(DictionaryEntries &store)
{
    if (t_dictionary_entry *record = store.order[-2]) {
        store.order[-2] = reinterpret_cast<t_dictionary_entry *>(record->value.a_w.w_obj);
        return record;
    }
    EntryChunk *chunk = chunks_of(store);
    if (!chunk || chunk->fresh == chunk->capacity) {
        int32_t capacity = std::clamp(store.size, first_capacity, largest_chunk);
        if (!add_chunk(store, capacity)) return nullptr;
        chunk = chunks_of(store);
    }
    return records_of(chunk) + chunk->fresh++;
}

void give_record(DictionaryEntries &store, t_dictionary_entry *record)
{
    record->keyword = 0;
    record->value.a_type = atomtype_nothing;
    record->value.a_w.w_obj = reinterpret_cast<t_object *>(spare_of(store));
    set_spare(store, record);
}

/* Lent records, in a row or not, stay: they are spent. */
void free_chunks(DictionaryEntries &store)
{
    if (!has_order(store)) return;
    EntryChunk *chunk = chunks_of(store);
    while (chunk) {
        EntryChunk *next = chunk->next;
        smallblock_free(chunk);
        chunk = next;
    }
    chunk_word(store) &= some_lent;
    set_spare(store, nullptr);
}

uint32_t slot_of(t_symbol *key, int32_t slotcount)
{
    auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    return low % static_cast<uint32_t>(slotcount > 0 ? slotcount : 1);
}

size_t home(t_symbol *key, int32_t capacity)
{
    auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) &
           static_cast<size_t>(capacity - 1);
}

void index_put(t_dictionary_entry **index, int32_t capacity, t_dictionary_entry *entry)
{
    size_t mask = static_cast<size_t>(capacity - 1);
    size_t i = home(entry_key(entry), capacity);
    while (index[i]) i = (i + 1) & mask;
    index[i] = entry;
}

/* The index's slot count sits in the word before its first slot: most dictionaries have no
   index, and the dictionary record is a word smaller for it. */
int32_t index_capacity(t_dictionary_entry **index)
{
    return index ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(index[-1])) : 0;
}

void free_index(DictionaryEntries &store)
{
    t_dictionary_entry ***word = entries_indexword(store);
    if (!word || !*word) return;
    smallblock_free(*word - 1);
    *word = nullptr;
}

// Only for a store with room for an index: an order list, or more records lent in a row than
// a scan is quick for.
bool index_rebuild(DictionaryEntries &store, int32_t capacity)
{
    t_dictionary_entry ***word = entries_indexword(store);
    assert(word);
    if (!word) return false;
    const size_t bytes = static_cast<size_t>(capacity + 1) * sizeof(t_dictionary_entry *);
    auto *block = static_cast<t_dictionary_entry **>(smallblock_alloc(bytes));
    if (!block) return false;
    std::memset(block, 0, bytes);
    block[0] = reinterpret_cast<t_dictionary_entry *>(static_cast<uintptr_t>(capacity));
    t_dictionary_entry **made = block + 1;
    for (int32_t i = 0; i < store.used; ++i) {
        if (t_dictionary_entry *e = entries_at(store, i)) index_put(made, capacity, e);
    }
    free_index(store);
    *word = made;
    return true;
}

void index_remove(DictionaryEntries &store, t_dictionary_entry *entry)
{
    t_dictionary_entry **index = entries_index(store);
    const int32_t capacity = index_capacity(index);
    size_t mask = static_cast<size_t>(capacity - 1);
    size_t hole = home(entry_key(entry), capacity);
    while (index[hole] && index[hole] != entry) hole = (hole + 1) & mask;
    if (!index[hole]) return;
    for (size_t next = (hole + 1) & mask; index[next]; next = (next + 1) & mask) {
        size_t from = home(entry_key(index[next]), capacity);
        bool movable = hole <= next ? (from <= hole || from > next) : (from <= hole && from > next);
        if (movable) {
            index[hole] = index[next];
            hole = next;
        }
    }
    index[hole] = nullptr;
}

// The order list in a block of capacity positions (at least used); false, unchanged, when none.
// Records lent in a row stay where they are, reached from the list.
bool move_order(DictionaryEntries &store, int32_t capacity)
{
    t_dictionary_entry **moved = new_order(capacity);
    if (!moved) return false;
    for (int32_t i = 0; i < store.used; ++i) moved[i] = entries_at(store, i);
    moved[-4] = reinterpret_cast<t_dictionary_entry *>(entries_index(store));
    if (has_order(store)) {
        moved[-3] = store.order[-3];
        moved[-2] = store.order[-2];
        free_order_block(store.order);
    } else if (entries_inrow(store)) {
        moved[-3] = reinterpret_cast<t_dictionary_entry *>(some_lent);
    }
    store.order = moved;
    return true;
}

bool walking(const DictionaryEntries &store)
{
    return std::atomic_ref<int32_t>(const_cast<int32_t &>(store.walks))
               .load(std::memory_order_relaxed) > 0;
}

void close_holes(DictionaryEntries &store)
{
    if (!has_order(store)) return;  // records in a row have no holes
    int32_t kept = 0;
    for (int32_t i = 0; i < store.used; ++i) {
        if (store.order[i]) store.order[kept++] = store.order[i];
    }
    store.used = kept;
}

}  // namespace

t_dictionary_entry *entries_find(const DictionaryEntries &store, t_symbol *key) noexcept
{
    if (t_dictionary_entry **index = entries_index(store)) {
        const int32_t capacity = index_capacity(index);
        size_t mask = static_cast<size_t>(capacity - 1);
        for (size_t i = home(key, capacity); index[i]; i = (i + 1) & mask) {
            if (entry_haskey(index[i], key)) return index[i];
        }
        return nullptr;
    }
    if (entries_inrow(store)) {
        t_dictionary_entry *records = lent_records(store);
        for (int32_t i = 0; i < store.used; ++i) {
            if (entry_haskey(records + i, key)) return records + i;
        }
        return nullptr;
    }
    // Only a walk leaves holes, and then used counts more positions than there are entries.
    if (store.used == store.size) {
        for (int32_t i = 0; i < store.used; ++i) {
            if (entry_haskey(store.order[i], key)) return store.order[i];
        }
        return nullptr;
    }
    for (int32_t i = 0; i < store.used; ++i) {
        if (store.order[i] && entry_haskey(store.order[i], key)) return store.order[i];
    }
    return nullptr;
}

bool entries_reserve(DictionaryEntries &store, int32_t count) noexcept
{
    if (count <= 0) return true;
    if (store.used > INT32_MAX / 2 - count) return false;
    if (store.used + count <= order_capacity(store) && entries_inrow(store)) return true;
    if (store.used + count > order_capacity(store) || !has_order(store)) {
        if (!move_order(store, std::max(store.used + count, order_capacity(store)))) return false;
    }
    EntryChunk *chunk = chunks_of(store);
    if (!spare_of(store) && (!chunk || chunk->capacity - chunk->fresh < count)) {
        return add_chunk(store, count);
    }
    return true;
}

t_dictionary_entry *entries_add(DictionaryEntries &store, t_symbol *key, const t_atom &value,
                                int32_t flags) noexcept
{
    const bool flat = flat_room(store);
    // Without an order list the store is empty or its records in a row are all used.
    if (!flat && !has_order(store) &&
        !move_order(store, std::max(2 * store.used, first_capacity))) {
        return nullptr;
    }
    if (!flat && store.used == order_capacity(store)) {
        const int32_t have = order_capacity(store);
        if (have > INT32_MAX / 4) return nullptr;
        if (!move_order(store, have ? have * 2 : first_capacity)) return nullptr;
    }
    if (store.size + 1 > small_size &&
        (store.size + 1) * 2 > index_capacity(entries_index(store))) {
        const int32_t have = index_capacity(entries_index(store));
        if (!index_rebuild(store, have ? have * 2 : 4 * small_size)) return nullptr;
    }
    t_dictionary_entry *entry = flat ? lent_records(store) + store.used : take_record(store);
    if (!entry) return nullptr;
    entry_set(entry, key, value, flags);
    if (!flat) store.order[store.used] = entry;
    ++store.used;
    ++store.size;
    if (t_dictionary_entry **index = entries_index(store)) {
        index_put(index, index_capacity(index), entry);
    }
    return entry;
}

t_dictionary_entry *entries_add_row(DictionaryEntries &store, int32_t count) noexcept
{
    // As entries_add would place them: no spare record to reuse first, no index to fill.
    if (count <= 0 || !has_order(store) || entries_index(store) || spare_of(store)) return nullptr;
    if (store.size > small_size - count || store.used > order_capacity(store) - count) {
        return nullptr;
    }
    EntryChunk *chunk = chunks_of(store);
    if (!chunk || chunk->capacity - chunk->fresh < count) return nullptr;
    t_dictionary_entry *records = records_of(chunk) + chunk->fresh;
    chunk->fresh += count;
    for (int32_t i = 0; i < count; ++i) store.order[store.used + i] = records + i;
    store.used += count;
    store.size += count;
    return records;
}

bool entries_take(DictionaryEntries &store, t_dictionary_entry *entry,
                  TakenValue &taken) noexcept
{
    // A removal leaves a hole or closes up: records in a row cannot.
    if (!has_order(store) && (store.used == 0 || !move_order(store, order_capacity(store)))) {
        return false;
    }
    int32_t at = store.used - 1;
    while (at >= 0 && store.order[at] != entry) --at;
    if (at < 0) return false;
    if (entries_index(store)) index_remove(store, entry);
    --store.size;
    if (walking(store)) {
        store.order[at] = nullptr;
    } else {
        std::copy(store.order + at + 1, store.order + store.used, store.order + at);
        --store.used;
    }
    taken = {entry->value, entry_flags(entry)};
    give_record(store, entry);
    return true;
}

int32_t entries_takeall(DictionaryEntries &store, TakenValue **out, int32_t slotcount) noexcept
{
    // A walk goes on over holes to what is added after: records in a row cannot leave holes.
    if (entries_inrow(store) && store.used && walking(store)) {
        move_order(store, order_capacity(store));
    }
    int32_t count = 0;
    auto *taken = static_cast<TakenValue *>(
        std::malloc(static_cast<size_t>(store.size > 0 ? store.size : 1) * sizeof(TakenValue)));
    for (int32_t i = 0; i < store.used; ++i) {
        t_dictionary_entry *e = entries_at(store, i);
        if (!e) continue;
        if (taken) taken[count++] = {e->value, entry_flags(e)};
        if (has_order(store)) store.order[i] = nullptr;
    }
    // Records in a row (memory short, or no walk): a walk of them ends here, and the next
    // entries take the records again from the first.
    if (!has_order(store)) store.used = 0;
    free_index(store);
    store.size = 0;
    free_chunks(store);
    if (!walking(store)) store.used = 0;
    store.slotcount = slotcount;
    *out = taken;
    return count;
}

void entries_free(DictionaryEntries &store) noexcept
{
    free_index(store);  // first: its address lies in the order list's header
    free_chunks(store);
    if (has_order(store)) free_order_block(store.order);
    store = DictionaryEntries{};
}

bool entries_unlend(DictionaryEntries &store) noexcept
{
    if (!entries_inrow(store) && !(has_order(store) && (chunk_word(store) & some_lent))) {
        return true;
    }
    if (walking(store)) return false;
    // Texts lent by the same block stay behind with it: the values take copies of their own
    // (one that fails leaves the rest as they were, each still a held text of the same text).
    for (int32_t i = 0; i < store.used; ++i) {
        t_dictionary_entry *e = entries_at(store, i);
        if (e && entry_isbuilders(e) && !heldtext_own(&e->value)) return false;
    }
    auto *records = static_cast<EntryChunk *>(smallblock_alloc(
        sizeof(EntryChunk) + static_cast<size_t>(store.size) * sizeof(t_dictionary_entry)));
    t_dictionary_entry **order = new_order(store.size > 0 ? store.size : 1);
    if (!records || !order) {
        smallblock_free(records);
        free_order_block(order);
        return false;
    }
    *records = {nullptr, store.size, 0};
    for (int32_t i = 0; i < store.used; ++i) {
        if (const t_dictionary_entry *e = entries_at(store, i)) {
            t_dictionary_entry *moved = records_of(records) + records->fresh;
            *moved = *e;
            order[records->fresh++] = moved;
        }
    }
    // Every record was copied; the lent ones are simply let go.
    t_dictionary_entry **index = entries_index(store);
    free_chunks(store);
    if (has_order(store)) free_order_block(store.order);
    store.order = order;
    store.order[-4] = reinterpret_cast<t_dictionary_entry *>(index);
    store.order[-3] = reinterpret_cast<t_dictionary_entry *>(records);
    store.used = records->fresh;
    if (index) {
        const int32_t capacity = index_capacity(index);
        std::memset(index, 0, static_cast<size_t>(capacity) * sizeof(void *));
        for (int32_t i = 0; i < store.used; ++i) index_put(index, capacity, store.order[i]);
    }
    return true;
}

void entries_shrink(DictionaryEntries &store) noexcept
{
    if (walking(store) || store.used == order_capacity(store) || store.used == 0) return;
    if (!has_order(store)) return;  // the lent records are spent whether they are used or not
    move_order(store, store.used);
}

namespace {

void walk(DictionaryEntries &store, void *(*visit)(t_dictionary_entry *, void *),
          void *argument, bool settle)
{
    std::atomic_ref<int32_t> walks(store.walks);
    walks.fetch_add(1, std::memory_order_relaxed);
    for (int32_t i = 0; i < store.used; ++i) {
        if (t_dictionary_entry *entry = entries_at(store, i)) {
            // The visitor may hand the value out.
            if (settle && entry_isbuilders(entry)) heldtext_settle(&entry->value);
            visit(entry, argument);
        }
    }
    // The last walk out closes the holes; a read-only store never has any.
    if (walks.fetch_sub(1, std::memory_order_relaxed) == 1 && store.used != store.size) {
        close_holes(store);
    }
}

}  // namespace

void entries_walk(DictionaryEntries &store, void *(*visit)(t_dictionary_entry *, void *),
                  void *argument) noexcept
{
    walk(store, visit, argument, true);
}

void entries_walk_held(DictionaryEntries &store, void *(*visit)(t_dictionary_entry *, void *),
                       void *argument) noexcept
{
    walk(store, visit, argument, false);
}

bool entries_keys_bytable(const DictionaryEntries &store, t_symbol **keys) noexcept
{
    struct Placed {
        uint32_t slot;
        t_symbol *key;
    };
    std::vector<Placed> placed;
    try {
        placed.reserve(static_cast<size_t>(store.size));
    } catch (...) {
        return false;
    }
    for (int32_t i = 0; i < store.used; ++i) {
        if (const t_dictionary_entry *e = entries_at(store, i)) {
            placed.push_back({slot_of(entry_key(e), store.slotcount), entry_key(e)});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.slot < b.slot; });
    for (size_t i = 0; i < placed.size(); ++i) keys[i] = placed[i].key;
    return true;
}
