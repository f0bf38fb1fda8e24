// SPDX-License-Identifier: GPL-3.0-or-later
/* The out-of-line part of the linked list's machinery: removing an element, at once or by
   marking it for the sweep, and the sweep itself; the iterations in progress on each thread;
   making and freeing the list's lock and freeing a chain taken out of it; and the lock and slot
   calls of the hash table, whose slots are lists. The rules that keep iterations safe from
   removals are stated in linklist_core_internal.h, beside the records they govern. */
#include "kernel/data/linklist_core_internal.h"

#include "kernel/data/linklist_internal.h"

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
