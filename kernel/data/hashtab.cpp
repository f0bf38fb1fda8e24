// SPDX-License-Identifier: GPL-3.0-or-later
/* Hash tables, in the least form the kernel's own tables need until the table becomes a full
   kernel object. A table is a kernel memory block with an array of slots; a slot is a singly
   linked list of entries, appended at its tail so each slot keeps store order, under the slot's
   own mutex. A read-only table takes no slot locks: its owner serialises every use. A store's
   search and append happen under one hold of the slot lock, so two stores of one key never make
   two entries. Values are held by reference or as data: never freed, never sent messages. */
#include "kernel/data/hashtab_internal.h"

#include <atomic>
#include <mutex>
#include <new>

#include "zol_sysmem.h"

namespace {

constexpr int32_t default_slotcount = 59;

struct Entry {
    t_symbol *key;    /* a symbol or an integer */
    t_object *value;  /* held, never owned */
    int32_t flags;    /* the store's flags, append bit removed */
    Entry *next;
};

struct Slot {
    std::mutex lock;      /* not taken while the table is read-only */
    Entry *head;
    Entry *tail;
    t_atom_long count;
};

}  // namespace

struct hashtab {
    int32_t slotcount;  /* odd, fixed for the table's life */
    Slot *slots;        /* kernel memory block of slotcount constructed slots */
    int32_t readonly;   /* read and written through atomic_ref: it may switch at any time */
    int32_t flags;      /* table-wide value flags */
};

namespace {

Slot &slot_of(t_hashtab *x, t_symbol *key)
{
    auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    return x->slots[low % static_cast<uint32_t>(x->slotcount)];
}

// The decision to lock is taken once, so a switch to read-only in between cannot unpair it.
std::unique_lock<std::mutex> lock_slot(t_hashtab *x, Slot &slot)
{
    std::unique_lock<std::mutex> guard(slot.lock, std::defer_lock);
    if (!std::atomic_ref<int32_t>(x->readonly).load(std::memory_order_relaxed)) guard.lock();
    return guard;
}

// The key's first entry, and the entry before it (null for the head).
Entry *find(Slot &slot, t_symbol *key, Entry **out_previous = nullptr)
{
    Entry *previous = nullptr;
    for (Entry *entry = slot.head; entry; previous = entry, entry = entry->next) {
        if (entry->key == key) {
            if (out_previous) *out_previous = previous;
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

t_hashtab *hashtab_new(int32_t slotcount) noexcept
{
    if (slotcount <= 0) {
        slotcount = default_slotcount;
    } else if (slotcount % 2 == 0) {
        ++slotcount;  // INT32_MAX is odd, so this cannot overflow
    }
    auto *x = reinterpret_cast<t_hashtab *>(sysmem_newptrclear(sizeof(t_hashtab)));
    if (!x) return nullptr;
    auto *slots = reinterpret_cast<Slot *>(
        sysmem_newptr(static_cast<t_ptr_size>(slotcount) * sizeof(Slot)));
    if (!slots) {
        sysmem_freeptr(x);
        return nullptr;
    }
    for (int32_t i = 0; i < slotcount; ++i) new (&slots[i]) Slot{};
    x->slotcount = slotcount;
    x->slots = slots;
    return x;
}

t_zol_err hashtab_chuck(t_hashtab *x) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        Slot &slot = x->slots[i];
        for (Entry *entry = slot.head; entry;) {
            Entry *next = entry->next;
            sysmem_freeptr(entry);
            entry = next;
        }
        slot.~Slot();
    }
    sysmem_freeptr(x->slots);
    sysmem_freeptr(x);
    return ZOL_ERR_NONE;
}

t_zol_err hashtab_storeflags(t_hashtab *x, t_symbol *key, t_object *value, int32_t flags) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    const int32_t kept = flags & ~ZOL_HASHTAB_APPEND;
    Slot &slot = slot_of(x, key);
    std::unique_lock<std::mutex> guard = lock_slot(x, slot);
    if (!(flags & ZOL_HASHTAB_APPEND)) {
        if (Entry *entry = find(slot, key)) {
            entry->value = value;
            entry->flags = kept;
            return ZOL_ERR_NONE;
        }
    }
    auto *entry = reinterpret_cast<Entry *>(sysmem_newptr(sizeof(Entry)));
    if (!entry) return ZOL_ERR_OUT_OF_MEMORY;
    *entry = Entry{key, value, kept, nullptr};
    if (slot.tail) {
        slot.tail->next = entry;
    } else {
        slot.head = entry;
    }
    slot.tail = entry;
    ++slot.count;
    return ZOL_ERR_NONE;
}

t_zol_err hashtab_storelong(t_hashtab *x, t_symbol *key, t_atom_long value) noexcept
{
    return hashtab_storeflags(x, key, reinterpret_cast<t_object *>(static_cast<intptr_t>(value)),
                              ZOL_OBJ_FLAG_DATA);
}

t_zol_err hashtab_lookup(t_hashtab *x, t_symbol *key, t_object **out_value) noexcept
{
    if (!out_value) return ZOL_ERR_GENERIC;
    *out_value = nullptr;
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    Slot &slot = slot_of(x, key);
    std::unique_lock<std::mutex> guard = lock_slot(x, slot);
    Entry *entry = find(slot, key);
    if (!entry) return ZOL_ERR_GENERIC;
    *out_value = entry->value;
    return ZOL_ERR_NONE;
}

t_zol_err hashtab_lookuplong(t_hashtab *x, t_symbol *key, t_atom_long *out_value) noexcept
{
    if (!out_value) return ZOL_ERR_GENERIC;
    t_object *value = nullptr;
    t_zol_err result = hashtab_lookup(x, key, &value);
    *out_value = static_cast<t_atom_long>(reinterpret_cast<intptr_t>(value));
    return result;
}

t_zol_err hashtab_chuckkey(t_hashtab *x, t_symbol *key) noexcept
{
    if (!x || !x->slots) return ZOL_ERR_GENERIC;
    Slot &slot = slot_of(x, key);
    Entry *entry;
    {
        std::unique_lock<std::mutex> guard = lock_slot(x, slot);
        Entry *previous = nullptr;
        entry = find(slot, key, &previous);
        if (!entry) return ZOL_ERR_GENERIC;
        (previous ? previous->next : slot.head) = entry->next;
        if (slot.tail == entry) slot.tail = previous;
        --slot.count;
    }
    sysmem_freeptr(entry);
    return ZOL_ERR_NONE;
}

t_atom_long hashtab_getsize(t_hashtab *x) noexcept
{
    if (!x || !x->slots) return 0;
    t_atom_long size = 0;
    for (int32_t i = 0; i < x->slotcount; ++i) {
        Slot &slot = x->slots[i];
        std::unique_lock<std::mutex> guard = lock_slot(x, slot);
        size += slot.count;
    }
    return size;
}

void hashtab_readonly(t_hashtab *x, int32_t readonly) noexcept
{
    if (!x) return;
    std::atomic_ref<int32_t>(x->readonly).store(readonly, std::memory_order_relaxed);
}

int32_t hashtab_slotcount(t_hashtab *x) noexcept
{
    return x ? x->slotcount : 0;
}
