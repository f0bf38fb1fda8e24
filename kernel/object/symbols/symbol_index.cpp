// SPDX-License-Identifier: GPL-3.0-or-later
/* The symbol lookup index: open addressing over slots of a 32-bit tag (the high half of the
   name's hash, never 0, so 0 marks an empty slot) and the symbol, side by side so that a probe
   into a large table costs one cache line, and a symbol is touched only when its tag matches.
   The index is kept at most three quarters full: four slots share a line, so a miss in a fuller
   table reads a line more at most, and every box of a large patcher adds a name (its id), which
   a half-full table paid for with twice the slots. Growing builds a larger table and publishes
   it with one release store. Readers may still be probing the older table, so a replaced table
   is never freed, only its slots' pages are given back: a late reader finds it mapped and
   reading as empty, and asks the newer table when it misses. Writers hold the symbol table's
   lock. A slot's tag is stored before its symbol, and the symbol with release, so a reader that
   loads a symbol with acquire sees its whole record and name. */
#include "kernel/object/symbols/symbol_index.h"

#include <atomic>
#include <cstring>

#include "kernel/object/symbols/symbol_internal.h"
#include "platform/heap_os.h"
#include "zol_sysmem.h"

namespace {

struct Slot {
    uint32_t tag;           // 0: empty
    uint32_t length;        // of the name; written before the symbol is published
    t_symbol *symbol;       // null until published
};

struct IndexTable {
    size_t mask;            // slots - 1; slots is a power of two
    size_t count;           // symbols held; written under the table's lock only
    IndexTable *replaced;   // the smaller table this one took over from, kept for late readers
    Slot *slots;
};

constexpr size_t first_slots = 8192;

std::atomic<IndexTable *> current{nullptr};

uint32_t tag_of(uint64_t hash)
{
    auto tag = static_cast<uint32_t>(hash >> 32);
    return tag ? tag : 1;
}

uint64_t mix(uint64_t h)
{
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return h;
}

uint64_t load64(const char *at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

uint32_t load32(const char *at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Both texts hold at least n bytes. Short names are compared in two overlapping loads each.
bool same_bytes(const char *a, const char *b, size_t n)
{
    if (n >= 8 && n <= 16) return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
    if (n >= 4 && n < 8) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    return std::memcmp(a, b, n) == 0;
}

IndexTable *index_make_table(size_t slots)
{
    // One block: the record, then the slots.
    size_t bytes = sizeof(IndexTable) + slots * sizeof(Slot);
    char *block = sysmem_newptrclear(static_cast<t_ptr_size>(bytes));
    if (!block) return nullptr;
    auto *table = reinterpret_cast<IndexTable *>(block);
    table->mask = slots - 1;
    table->slots = reinterpret_cast<Slot *>(block + sizeof(IndexTable));
    return table;
}

void place(IndexTable *table, t_symbol *s, uint64_t hash, size_t length)
{
    uint32_t tag = tag_of(hash);
    size_t i = hash & table->mask;
    while (std::atomic_ref<uint32_t>(table->slots[i].tag).load(std::memory_order_relaxed))
        i = (i + 1) & table->mask;
    std::atomic_ref<uint32_t>(table->slots[i].tag).store(tag, std::memory_order_relaxed);
    table->slots[i].length = static_cast<uint32_t>(length);
    std::atomic_ref<t_symbol *>(table->slots[i].symbol).store(s, std::memory_order_release);
    ++table->count;
}

}  // namespace

uint64_t symbolindex_hash(const char *text, size_t *length) noexcept
{
    *length = std::strlen(text);
    return symbolindex_hash_measured(text, *length);
}

uint64_t symbolindex_hash_measured(const char *text, size_t n) noexcept
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) h = mix(h ^ load64(text + i));
    if (i < n) {
        // The last bytes come in fixed-size loads that may overlap bytes already hashed, never
        // past the name; the length mixed in first keeps names of different lengths apart.
        uint64_t word = 0;
        if (n >= 8) {
            word = load64(text + n - 8);
        } else if (n >= 4) {
            word = static_cast<uint64_t>(load32(text)) << 32 | load32(text + n - 4);
        } else {
            word = static_cast<uint64_t>(static_cast<unsigned char>(text[0])) << 16 |
                   static_cast<uint64_t>(static_cast<unsigned char>(text[n / 2])) << 8 |
                   static_cast<unsigned char>(text[n - 1]);
        }
        h = mix(h ^ word);
    }
    return mix(h);
}

namespace {

t_symbol *probe(IndexTable *table, const char *text, size_t length, uint64_t hash)
{
    uint32_t tag = tag_of(hash);
    for (size_t i = hash & table->mask;; i = (i + 1) & table->mask) {
        Slot &slot = table->slots[i];
        uint32_t seen = std::atomic_ref<uint32_t>(slot.tag).load(std::memory_order_relaxed);
        if (!seen) return nullptr;
        if (seen != tag) continue;
        t_symbol *s = std::atomic_ref<t_symbol *>(slot.symbol).load(std::memory_order_acquire);
        if (!s) return nullptr;  // being added: the caller confirms under the lock
        if (slot.length == length && same_bytes(s->s_name, text, length)) return s;
    }
}

}  // namespace

t_symbol *symbolindex_find(const char *text, size_t length, uint64_t hash) noexcept
{
    IndexTable *table = current.load(std::memory_order_acquire);
    while (table) {
        if (t_symbol *found = probe(table, text, length, hash)) return found;
        // A table replaced meanwhile may read as empty already: the newer one has every name.
        IndexTable *now = current.load(std::memory_order_acquire);
        if (now == table) return nullptr;
        table = now;
    }
    return nullptr;
}

bool symbolindex_reserve(void) noexcept
{
    IndexTable *table = current.load(std::memory_order_relaxed);  // writers are serialised
    if (table && (table->count + 1) * 4 <= (table->mask + 1) * 3) return true;
    IndexTable *larger = index_make_table(table ? (table->mask + 1) * 2 : first_slots);
    if (!larger) return false;
    if (table) {
        for (size_t i = 0; i <= table->mask; ++i) {
            t_symbol *s = table->slots[i].symbol;
            if (!s) continue;
            size_t length = 0;
            uint64_t hash = symbolindex_hash(s->s_name, &length);
            place(larger, s, hash, length);
        }
        larger->replaced = table;
    }
    current.store(larger, std::memory_order_release);  // publishes the filled table
    // The smaller table only answers late readers now, and emptied it sends them on.
    if (table) os_heap_giveback(table->slots, (table->mask + 1) * sizeof(Slot));
    return true;
}

void symbolindex_add(t_symbol *s, uint64_t hash, size_t length) noexcept
{
    place(current.load(std::memory_order_relaxed), s, hash, length);
}
