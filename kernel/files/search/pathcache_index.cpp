// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache's name indexes: symbol to record, open addressing with linear probing in
   one block of record pointers, each record holding its own key at a fixed offset, grown to
   twice its size at four fifths full. A cached file costs a pointer or two here instead of two
   table-entry objects, which is what keeps a search path of tens of thousands of files small.
   Removal shifts the following records back, so no probe ever steps over a removed one. Main
   thread, like the cache. */
#include "kernel/files/search/pathcache_entry_internal.h"

#include <cstring>

#include "zol_sysmem.h"

struct pathcache_index {
    void **slots;       /* capacity records or null, a power of two */
    uint32_t capacity;
    uint32_t count;
    size_t keyoffset;   /* where a record keeps its key symbol */
};

namespace {

constexpr uint32_t smallest_capacity = 16;

t_symbol *key_of(const pathcache_index *x, const void *record)
{
    t_symbol *key;
    std::memcpy(&key, static_cast<const char *>(record) + x->keyoffset, sizeof key);
    return key;
}

uint32_t home_of(const t_symbol *key, uint32_t capacity)
{
    // Symbols are 8-byte aligned records: mix the address so neighbours spread.
    auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    bits ^= bits >> 29;
    bits *= 0xbf58476d1ce4e5b9ULL;
    bits ^= bits >> 32;
    return static_cast<uint32_t>(bits) & (capacity - 1);
}

void **new_slots(uint32_t capacity)
{
    return reinterpret_cast<void **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(capacity * sizeof(void *))));
}

// The slot of key's record, or the empty slot where it would go.
uint32_t slot_of(const pathcache_index *x, void *const *slots, uint32_t capacity,
                 const t_symbol *key)
{
    uint32_t i = home_of(key, capacity);
    while (slots[i] && key_of(x, slots[i]) != key) i = (i + 1) & (capacity - 1);
    return i;
}

bool grow(pathcache_index *x)
{
    uint32_t capacity = x->capacity * 2;
    void **slots = new_slots(capacity);
    if (!slots) return false;
    for (uint32_t i = 0; i < x->capacity; ++i) {
        if (x->slots[i]) slots[slot_of(x, slots, capacity, key_of(x, x->slots[i]))] = x->slots[i];
    }
    sysmem_freeptr(x->slots);
    x->slots = slots;
    x->capacity = capacity;
    return true;
}

}  // namespace

t_pathcache_index *pathcache_index_new(int32_t expected, size_t keyoffset) noexcept
{
    uint32_t capacity = smallest_capacity;
    while (expected > 0 && capacity < static_cast<uint32_t>(expected) && capacity < (1u << 24))
        capacity *= 2;
    auto *x = reinterpret_cast<pathcache_index *>(sysmem_newptrclear(sizeof(pathcache_index)));
    if (!x) return nullptr;
    x->slots = new_slots(capacity);
    if (!x->slots) {
        sysmem_freeptr(x);
        return nullptr;
    }
    x->capacity = capacity;
    x->keyoffset = keyoffset;
    return x;
}

void pathcache_index_free(t_pathcache_index *x) noexcept
{
    if (!x) return;
    sysmem_freeptr(x->slots);
    sysmem_freeptr(x);
}

void *pathcache_index_find(const t_pathcache_index *x, const t_symbol *key) noexcept
{
    if (!x || !key) return nullptr;
    return x->slots[slot_of(x, x->slots, x->capacity, key)];
}

int32_t pathcache_index_store(t_pathcache_index *x, void *record) noexcept
{
    if (!x || !record) return -1;
    t_symbol *key = key_of(x, record);
    if (!key) return -1;
    if ((x->count + 1) * 5 > x->capacity * 4 && !grow(x)) return -1;
    uint32_t i = slot_of(x, x->slots, x->capacity, key);
    if (!x->slots[i]) x->count++;
    x->slots[i] = record;
    return 0;
}

void pathcache_index_remove(t_pathcache_index *x, const t_symbol *key) noexcept
{
    if (!x || !key) return;
    uint32_t mask = x->capacity - 1;
    uint32_t hole = slot_of(x, x->slots, x->capacity, key);
    if (!x->slots[hole]) return;
    x->count--;
    // Shift back every later record of the run that may not stay behind the hole.
    for (uint32_t i = (hole + 1) & mask; x->slots[i]; i = (i + 1) & mask) {
        uint32_t home = home_of(key_of(x, x->slots[i]), x->capacity);
        bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays) continue;
        x->slots[hole] = x->slots[i];
        hole = i;
    }
    x->slots[hole] = nullptr;
}

int32_t pathcache_index_count(const t_pathcache_index *x) noexcept
{
    return x ? static_cast<int32_t>(x->count) : 0;
}

int32_t pathcache_index_values(const t_pathcache_index *x, void **out, int32_t max) noexcept
{
    if (!x || !out) return 0;
    int32_t n = 0;
    for (uint32_t i = 0; i < x->capacity && n < max; ++i) {
        if (x->slots[i]) out[n++] = x->slots[i];
    }
    return n;
}
