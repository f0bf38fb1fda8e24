// SPDX-License-Identifier: GPL-3.0-or-later
/* The out-of-line part of the linked list's machinery: removing an element, at once or by
   marking it for the sweep, and the sweep itself; the iterations in progress on each thread;
   making and freeing the list's lock and freeing a chain taken out of it; and the lock and slot
   calls of the hash table, whose slots are lists. The rules that keep iterations safe from
   removals are stated in linklist_core_internal.h, beside the records they govern. */
#include "kernel/data/containers/linklist_core_internal.h"

#include "kernel/data/containers/linklist_internal.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

constinit thread_local ListIteration *linklist_innermost = nullptr;

namespace {

ListIteration *innermost_on(t_linklist *x)
{
    for (ListIteration *it = linklist_innermost; it; it = it->outer) {
        if (it->list == x) return it;
    }
    return nullptr;
}

}  // namespace

/* Removing and sweeping; under the write side */

bool linklist_remove_element(t_linklist *x, t_llelem *e) noexcept
{
    if (x->keys && e->object) linklist_keys_drop(x->keys, e->object, e);
    ListIteration *mine = innermost_on(x);
    const bool visiting = mine && mine->current == e;
    const int32_t others = linklist_holds(e) - (visiting ? 1 : 0);
    if (others == 0 && (visiting || linklist_depth(x) == 0)) {
        if (visiting) mine->current = nullptr;
        linklist_unlink(x, e);
        linklist_free_element(e);
        return true;
    }
    e->object = nullptr;
    e->marked = 1;
    linklist_set_pending(x, 1);
    return false;
}

void linklist_sweep(t_linklist *x) noexcept
{
    if (!linklist_pending(x)) return;  // rechecked under the lock
    ListLock lock(x, LockSide::write);
    if (!linklist_pending(x) || linklist_depth(x) != 0) return;
    linklist_set_pending(x, 0);
    for (t_llelem *e = x->head, *next; e; e = next) {
        next = e->next;
        if (!e->marked) continue;
        if (linklist_holds(e)) {  // only a read-only list changed against the rules gets here
            linklist_set_pending(x, 1);
            continue;
        }
        linklist_unlink(x, e);
        linklist_free_element(e);
    }
}

/* The key table: linear probing over pointers, at most two thirds full (a long list's table is
   seldom in the cache, so the smaller the better); removal shifts the rest of
   the run back, so no tombstones pile up. An empty slot has no object. */

struct LinklistKeys {
    struct Slot {
        void *object;
        t_llelem *element;
    };
    std::vector<Slot> slots;
    size_t used = 0;
    unsigned shift = 64;
};

namespace {

// Objects lie at a fixed stride in the heap: multiply, fold and multiply again, so they spread
// over the whole table.
size_t key_home(const LinklistKeys *k, const void *object)
{
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> k->shift);
}

size_t key_next(const LinklistKeys *k, size_t i)
{
    return (i + 1) & (k->slots.size() - 1);
}

void key_place(LinklistKeys *k, void *object, t_llelem *e)
{
    size_t i = key_home(k, object);
    for (; k->slots[i].object; i = key_next(k, i)) {
        if (k->slots[i].object == object) {
            k->slots[i].element = e;
            return;
        }
    }
    k->slots[i] = {object, e};
    ++k->used;
}

bool key_rehash(LinklistKeys *k, size_t size)
{
    std::vector<LinklistKeys::Slot> old;
    try {
        old.swap(k->slots);
        k->slots.assign(size, LinklistKeys::Slot{nullptr, nullptr});
    } catch (...) {
        k->slots.swap(old);
        return false;
    }
    k->shift = 64 - static_cast<unsigned>(__builtin_ctzll(size));
    k->used = 0;
    for (const LinklistKeys::Slot &s : old) {
        if (s.object) key_place(k, s.object, s.element);
    }
    return true;
}

}  // namespace

LinklistKeys *linklist_keys_new() noexcept
{
    return new (std::nothrow) LinklistKeys;
}

void linklist_keys_free(LinklistKeys *keys) noexcept
{
    delete keys;
}

void linklist_keys_put(LinklistKeys *keys, void *object, t_llelem *e) noexcept
{
    if (!keys || !object) return;
    if (!keys->slots.empty()) {
        for (size_t i = key_home(keys, object); keys->slots[i].object; i = key_next(keys, i)) {
            if (keys->slots[i].object == object) {
                keys->slots[i].element = e;
                return;
            }
        }
    }
    // With no room the object goes unlisted: a miss, answered by a walk.
    if ((keys->used + 1) * 3 > keys->slots.size() * 2 &&
        !key_rehash(keys, keys->slots.empty() ? 64 : keys->slots.size() * 2))
        return;
    key_place(keys, object, e);
}

void linklist_keys_drop(LinklistKeys *keys, void *object, const t_llelem *e) noexcept
{
    if (!keys || !object || keys->slots.empty()) return;
    size_t i = key_home(keys, object);
    for (; keys->slots[i].object != object; i = key_next(keys, i)) {
        if (!keys->slots[i].object) return;
    }
    if (keys->slots[i].element != e) return;
    for (size_t j = key_next(keys, i);; j = key_next(keys, j)) {
        if (!keys->slots[j].object) break;
        const size_t h = key_home(keys, keys->slots[j].object);
        const bool movable = (j > i) ? (h <= i || h > j) : (h <= i && h > j);
        if (movable) {
            keys->slots[i] = keys->slots[j];
            i = j;
        }
    }
    keys->slots[i] = {nullptr, nullptr};
    --keys->used;
}

t_llelem *linklist_keys_find(const LinklistKeys *keys, void *object) noexcept
{
    if (!keys || !object || keys->slots.empty()) return nullptr;
    for (size_t i = key_home(keys, object);; i = key_next(keys, i)) {
        const LinklistKeys::Slot &s = keys->slots[i];
        if (!s.object) return nullptr;
        if (s.object == object) return s.element;
    }
}

void linklist_keys_prefetch(const LinklistKeys *keys, void *object) noexcept
{
    if (keys && object && !keys->slots.empty())
        __builtin_prefetch(&keys->slots[key_home(keys, object)], 1);
}

void linklist_keys_clear(LinklistKeys *keys) noexcept
{
    if (!keys) return;
    std::fill(keys->slots.begin(), keys->slots.end(), LinklistKeys::Slot{nullptr, nullptr});
    keys->used = 0;
}

/* The lock and the chain, made and freed */

void *linklist_newlock(int32_t lockkind) noexcept
{
    if (lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        t_systhread_rwlock rw = nullptr;
        return systhread_rwlock_new(&rw, 0) == ZOL_ERR_NONE ? rw : nullptr;
    }
    t_critical region = nullptr;
    critical_new(&region);  // null when memory is short: then the list has no lock
    return region;
}

void linklist_freelock(int32_t lockkind, void *lock) noexcept
{
    if (!lock) return;
    if (lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        systhread_rwlock_free(static_cast<t_systhread_rwlock>(lock));
    } else if (lock != ZOL_GLOBAL_REGION) {
        critical_free(static_cast<t_critical>(lock));
    }
}

void linklist_free_chain(t_llelem *chain, int32_t listflags, bool keep) noexcept
{
    for (t_llelem *e = chain, *next; e; e = next) {
        next = e->next;
        const ObjectRelease r = linklist_release_for(listflags, e, keep);
        linklist_free_element(e);
        linklist_run_release(r);
    }
}

/* Internal calls of the hash table */

void *linklist_lock(t_linklist *x, int32_t write) noexcept
{
    return x ? linklist_take_side(x, write ? LockSide::write : LockSide::read) : nullptr;
}

void linklist_unlock(t_linklist *x, void *taken, int32_t write) noexcept
{
    if (x) linklist_give_side(x, taken, write ? LockSide::write : LockSide::read);
}

t_hashtab_entry *hashtab_slotfind(t_linklist *x, t_symbol *key) noexcept
{
    for (t_llelem *e = x ? x->head : nullptr; e; e = e->next) {
        auto *entry = static_cast<t_hashtab_entry *>(e->object);
        if (entry && entry->key == key) return entry;
    }
    return nullptr;
}

bool hashtab_slotread(t_linklist *x, t_symbol *key, t_object **value, int32_t *flags,
                      t_hashtab_entry **entry) noexcept
{
    if (!x) return false;
    ListLock lock(x, LockSide::read);
    t_hashtab_entry *found = hashtab_slotfind(x, key);
    if (!found) return false;
    if (value) *value = found->value;
    if (flags) *flags = found->flags;
    if (entry) *entry = found;
    return true;
}

t_atom_long hashtab_slotlookup(t_linklist *x, t_hashtab_entry **out_entry, t_symbol *key) noexcept
{
    if (out_entry) *out_entry = nullptr;
    if (!x) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::read);
    t_atom_long index = 0;
    for (t_llelem *e = x->head; e; e = e->next, ++index) {
        auto *entry = static_cast<t_hashtab_entry *>(e->object);
        if (entry && entry->key == key) {
            if (out_entry) *out_entry = entry;
            return index;
        }
    }
    return ZOL_ERR_GENERIC;
}

void hashtab_slotvisit(t_linklist *x, void (*visit)(t_hashtab_entry *, void *),
                       void *argument) noexcept
{
    if (!x || !visit) return;
    ListLock lock(x, LockSide::read);
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->object) visit(static_cast<t_hashtab_entry *>(e->object), argument);
    }
}
