// SPDX-License-Identifier: GPL-3.0-or-later
/* The entry store of a dictionary (see dictionary_entries.h). Records come from chunks that
   only grow in number, each a run of records after a small header; spare records are reused
   before a chunk is touched. The index holds entry pointers and is found by the key symbol's
   address; it is made when the store passes small_size entries and kept at most half full, and
   removal shifts later members of a probe run back instead of leaving tombstones.

   A builder may lend the store a chunk and an order list from its own block (entries_lend):
   the lent chunk, marked by a negative capacity, stays last in the chain until the store is
   freed, and neither it nor the lent order list is ever given back here. The same block may
   lend the values their texts (dictionary_heldtext.h); a store leaving it copies them out. */
#include "kernel/data/dictionary_entries.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/data/dictionary_heldtext.h"
#include "kernel/data/dictionary_internal.h"
#include "kernel/object/object_heap.h"

namespace {

constexpr int32_t small_size = 16;  // up to this many entries a scan is as quick as hashing
constexpr int32_t first_capacity = 4;
constexpr int32_t largest_chunk = 256;  // records per chunk made by single appends

}  // namespace

struct EntryChunk {
    EntryChunk *next;
    int32_t capacity;  /* records the chunk holds; negated for a lent chunk */
    int32_t fresh;     /* records handed out so far */
};

namespace {

t_dictionary_entry *records_of(EntryChunk *chunk)
{
    return reinterpret_cast<t_dictionary_entry *>(chunk + 1);
}

int32_t capacity_of(const EntryChunk *chunk)
{
    return chunk->capacity < 0 ? -chunk->capacity : chunk->capacity;
}

EntryChunk *lent_chunk(const DictionaryEntries &store)
{
    EntryChunk *chunk = store.chunks;
    while (chunk && chunk->next) chunk = chunk->next;
    return chunk && chunk->capacity < 0 ? chunk : nullptr;
}

// The lent order list lies right after the lent chunk's records.
bool order_is_lent(const DictionaryEntries &store)
{
    EntryChunk *lent = store.order ? lent_chunk(store) : nullptr;
    return lent && reinterpret_cast<void *>(store.order) ==
                       reinterpret_cast<void *>(records_of(lent) + capacity_of(lent));
}

void free_order(DictionaryEntries &store)
{
    if (!order_is_lent(store)) smallblock_free(store.order);
    store.order = nullptr;
}

bool add_chunk(DictionaryEntries &store, int32_t capacity)
{
    const size_t bytes =
        sizeof(EntryChunk) + static_cast<size_t>(capacity) * sizeof(t_dictionary_entry);
    auto *chunk = static_cast<EntryChunk *>(smallblock_alloc(bytes));
    if (!chunk) return false;
    *chunk = {store.chunks, capacity, 0};
    store.chunks = chunk;
    return true;
}

t_dictionary_entry *take_record(DictionaryEntries &store)
{
    if (t_dictionary_entry *record = store.spare) {
        store.spare = reinterpret_cast<t_dictionary_entry *>(record->value.a_w.w_obj);
        return record;
    }
    EntryChunk *chunk = store.chunks;
    if (!chunk || chunk->fresh == capacity_of(chunk)) {
        int32_t capacity = std::clamp(store.size, first_capacity, largest_chunk);
        if (!add_chunk(store, capacity)) return nullptr;
        chunk = store.chunks;
    }
    return records_of(chunk) + chunk->fresh++;
}

void give_record(DictionaryEntries &store, t_dictionary_entry *record)
{
    record->key = nullptr;
    record->value.a_type = atomtype_nothing;
    record->value.a_w.w_obj = reinterpret_cast<t_object *>(store.spare);
    record->flags = 0;
    store.spare = record;
}

/* The lent chunk stays, emptied, for as long as the order list may be lent too. */
void free_chunks(DictionaryEntries &store)
{
    EntryChunk *kept = nullptr;
    for (EntryChunk *chunk = store.chunks; chunk;) {
        EntryChunk *next = chunk->next;
        if (chunk->capacity < 0) {
            kept = chunk;
        } else {
            smallblock_free(chunk);
        }
        chunk = next;
    }
    store.chunks = kept;
    store.spare = nullptr;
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
    size_t i = home(entry->key, capacity);
    while (index[i]) i = (i + 1) & mask;
    index[i] = entry;
}

bool index_rebuild(DictionaryEntries &store, int32_t capacity)
{
    const size_t bytes = static_cast<size_t>(capacity) * sizeof(t_dictionary_entry *);
    auto *made = static_cast<t_dictionary_entry **>(smallblock_alloc(bytes));
    if (!made) return false;
    std::memset(made, 0, bytes);
    for (int32_t i = 0; i < store.used; ++i) {
        if (store.order[i]) index_put(made, capacity, store.order[i]);
    }
    smallblock_free(store.index);
    store.index = made;
    store.index_capacity = capacity;
    return true;
}

void index_remove(DictionaryEntries &store, t_dictionary_entry *entry)
{
    t_dictionary_entry **index = store.index;
    size_t mask = static_cast<size_t>(store.index_capacity - 1);
    size_t hole = home(entry->key, store.index_capacity);
    while (index[hole] && index[hole] != entry) hole = (hole + 1) & mask;
    if (!index[hole]) return;
    for (size_t next = (hole + 1) & mask; index[next]; next = (next + 1) & mask) {
        size_t from = home(index[next]->key, store.index_capacity);
        bool movable = hole <= next ? (from <= hole || from > next) : (from <= hole && from > next);
        if (movable) {
            index[hole] = index[next];
            hole = next;
        }
    }
    index[hole] = nullptr;
}

// The order list in a block of capacity positions (at least used); false, unchanged, when none.
bool move_order(DictionaryEntries &store, int32_t capacity)
{
    auto *moved = static_cast<t_dictionary_entry **>(
        smallblock_alloc(static_cast<size_t>(capacity) * sizeof(t_dictionary_entry *)));
    if (!moved) return false;
    if (store.used) std::memcpy(moved, store.order, static_cast<size_t>(store.used) * sizeof(void *));
    free_order(store);
    store.order = moved;
    store.capacity = capacity;
    return true;
}

bool walking(const DictionaryEntries &store)
{
    return std::atomic_ref<int32_t>(const_cast<int32_t &>(store.walks))
               .load(std::memory_order_relaxed) > 0;
}

void close_holes(DictionaryEntries &store)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < store.used; ++i) {
        if (store.order[i]) store.order[kept++] = store.order[i];
    }
    store.used = kept;
}

}  // namespace

t_dictionary_entry *entries_find(const DictionaryEntries &store, t_symbol *key) noexcept
{
    if (store.index) {
        size_t mask = static_cast<size_t>(store.index_capacity - 1);
        for (size_t i = home(key, store.index_capacity); store.index[i]; i = (i + 1) & mask) {
            if (store.index[i]->key == key) return store.index[i];
        }
        return nullptr;
    }
    // Only a walk leaves holes, and then used counts more positions than there are entries.
    if (store.used == store.size) {
        for (int32_t i = 0; i < store.used; ++i) {
            if (store.order[i]->key == key) return store.order[i];
        }
        return nullptr;
    }
    for (int32_t i = 0; i < store.used; ++i) {
        if (store.order[i] && store.order[i]->key == key) return store.order[i];
    }
    return nullptr;
}

bool entries_reserve(DictionaryEntries &store, int32_t count) noexcept
{
    if (count <= 0) return true;
    if (store.used > INT32_MAX / 2 - count) return false;
    if (store.used + count > store.capacity && !move_order(store, store.used + count)) {
        return false;
    }
    EntryChunk *chunk = store.chunks;
    if (!store.spare && (!chunk || capacity_of(chunk) - chunk->fresh < count)) {
        return add_chunk(store, count);
    }
    return true;
}

t_dictionary_entry *entries_add(DictionaryEntries &store, t_symbol *key, const t_atom &value,
                                int32_t flags) noexcept
{
    if (store.used == store.capacity) {
        if (store.capacity > INT32_MAX / 4) return nullptr;
        int32_t capacity = store.capacity ? store.capacity * 2 : first_capacity;
        if (!move_order(store, capacity)) return nullptr;
    }
    if (store.size + 1 > small_size && (store.size + 1) * 2 > store.index_capacity) {
        int32_t capacity = store.index_capacity ? store.index_capacity * 2 : 4 * small_size;
        if (!index_rebuild(store, capacity)) return nullptr;
    }
    t_dictionary_entry *entry = take_record(store);
    if (!entry) return nullptr;
    *entry = {key, value, flags};
    store.order[store.used++] = entry;
    ++store.size;
    if (store.index) index_put(store.index, store.index_capacity, entry);
    return entry;
}

bool entries_take(DictionaryEntries &store, t_dictionary_entry *entry,
                  TakenValue &taken) noexcept
{
    int32_t at = store.used - 1;
    while (at >= 0 && store.order[at] != entry) --at;
    if (at < 0) return false;
    if (store.index) index_remove(store, entry);
    --store.size;
    if (walking(store)) {
        store.order[at] = nullptr;
    } else {
        std::copy(store.order + at + 1, store.order + store.used, store.order + at);
        --store.used;
    }
    taken = {entry->value, entry->flags};
    give_record(store, entry);
    return true;
}

int32_t entries_takeall(DictionaryEntries &store, TakenValue **out, int32_t slotcount) noexcept
{
    int32_t count = 0;
    auto *taken = static_cast<TakenValue *>(
        std::malloc(static_cast<size_t>(store.size > 0 ? store.size : 1) * sizeof(TakenValue)));
    for (int32_t i = 0; i < store.used; ++i) {
        if (!store.order[i]) continue;
        if (taken) taken[count++] = {store.order[i]->value, store.order[i]->flags};
        store.order[i] = nullptr;
    }
    smallblock_free(store.index);
    store.index = nullptr;
    store.index_capacity = 0;
    store.size = 0;
    free_chunks(store);
    if (!walking(store)) store.used = 0;
    store.slotcount = slotcount;
    *out = taken;
    return count;
}

void entries_free(DictionaryEntries &store) noexcept
{
    free_order(store);
    smallblock_free(store.index);
    free_chunks(store);
    store = DictionaryEntries{};
}

size_t entries_lentsize(int32_t count) noexcept
{
    return sizeof(EntryChunk) +
           static_cast<size_t>(count) * (sizeof(t_dictionary_entry) + sizeof(t_dictionary_entry *));
}

void entries_lend(DictionaryEntries &store, void *room, int32_t count) noexcept
{
    if (store.chunks || store.order || count <= 0) return;
    auto *chunk = static_cast<EntryChunk *>(room);
    *chunk = {nullptr, -count, 0};
    store.chunks = chunk;
    store.order = reinterpret_cast<t_dictionary_entry **>(records_of(chunk) + count);
    store.capacity = count;
}

bool entries_unlend(DictionaryEntries &store) noexcept
{
    EntryChunk *lent = lent_chunk(store);
    if (!lent) return true;
    if (walking(store)) return false;
    // Texts lent by the same block stay behind with it: the values take copies of their own
    // (one that fails leaves the rest as they were, each still a held text of the same text).
    for (int32_t i = 0; i < store.used; ++i) {
        if (t_dictionary_entry *e = store.order[i]; e && !heldtext_own(&e->value)) return false;
    }
    auto *records = static_cast<EntryChunk *>(smallblock_alloc(
        sizeof(EntryChunk) + static_cast<size_t>(store.size) * sizeof(t_dictionary_entry)));
    auto *order = static_cast<t_dictionary_entry **>(
        smallblock_alloc(static_cast<size_t>(store.size > 0 ? store.size : 1) * sizeof(void *)));
    if (!records || !order) {
        smallblock_free(records);
        smallblock_free(order);
        return false;
    }
    *records = {nullptr, store.size, 0};
    for (int32_t i = 0; i < store.used; ++i) {
        if (const t_dictionary_entry *e = store.order[i]) {
            t_dictionary_entry *moved = records_of(records) + records->fresh;
            *moved = *e;
            order[records->fresh++] = moved;
        }
    }
    free_order(store);
    store.order = order;
    store.used = records->fresh;
    store.capacity = store.size > 0 ? store.size : 1;
    free_chunks(store);  // every record was copied; the lent chunk is simply let go
    store.chunks = records;
    if (store.index) {
        std::memset(store.index, 0, static_cast<size_t>(store.index_capacity) * sizeof(void *));
        for (int32_t i = 0; i < store.used; ++i) {
            index_put(store.index, store.index_capacity, store.order[i]);
        }
    }
    return true;
}

void entries_shrink(DictionaryEntries &store) noexcept
{
    if (walking(store) || store.used == store.capacity || store.used == 0) return;
    if (order_is_lent(store)) return;  // its room is spent whether it is used or not
    move_order(store, store.used);
}

namespace {

void walk(DictionaryEntries &store, void *(*visit)(t_dictionary_entry *, void *),
          void *argument, bool settle)
{
    std::atomic_ref<int32_t> walks(store.walks);
    walks.fetch_add(1, std::memory_order_relaxed);
    for (int32_t i = 0; i < store.used; ++i) {
        if (t_dictionary_entry *entry = store.order[i]) {
            if (settle) heldtext_settle(&entry->value);  // the visitor may hand the value out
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
        if (store.order[i]) {
            placed.push_back({slot_of(store.order[i]->key, store.slotcount), store.order[i]->key});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.slot < b.slot; });
    for (size_t i = 0; i < placed.size(); ++i) keys[i] = placed[i].key;
    return true;
}
