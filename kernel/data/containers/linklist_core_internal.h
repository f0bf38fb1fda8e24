// SPDX-License-Identifier: GPL-3.0-or-later
/* The linked list's machinery, shared by the list calls (linklist.cpp) and the out-of-line part
   of the machinery (linklist_core.cpp): the element and list records, hold counts, iteration
   depth and pending sweeps with their memory orders, the lock sides, the iterations in progress
   on each thread, releasing objects after the lock, the chain's links, element lookup and the
   iteration template. The small helpers are inline here because every list call runs them.
   Only the list's own two files include this header.

   Iterations release the lock around every callback, so the chain may change under them, from
   the callback or from other threads. Each iteration keeps its place in a record on its own
   stack, chained per thread, and pins two elements with a hold count: the one being visited
   and its successor, read before the call. A removal unlinks an element at once only when no
   iteration holds it but the remover's own current visit, and, while iterations run, only when
   it is that current visit's element. Any other removal marks the element: its object is freed
   or dropped at once and set to null, iterations skip it, and the last iteration to end sweeps
   the marked elements out. So no iteration, on this thread or another, steps onto a freed
   element, and one thread's callback can never free another thread's current element.

   Objects are freed, and callbacks run, with the lock released: a destructor or a callback may
   use the list again. Hold counts and the depth change under the read side too, where readers
   run side by side, so they are atomic; all else changes under the write side. A read-only
   list of kind 0 takes no lock: its owner serialises changes. */
#pragma once

#include <atomic>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_heap.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

struct llelem {
    void *object;   /* null once removed while an iteration holds the element */
    t_llelem *next;
    t_llelem *prev;
    int32_t flags;  /* ZOL_OBJ_FLAG_REF or DATA: this element's object is never freed */
    int32_t marked; /* removed while held: the sweep unlinks it */
    int32_t holds;  /* iterations holding the element; atomic */
};

struct LinklistKeys;

struct linklist {
    t_object ob;
    int32_t count;        /* elements in the chain, marked ones included; changed under the
                             write side, read without a lock by linklist_getsize: atomic */
    int32_t readonly;     /* kind 0: nonzero takes no lock; atomic, may switch at any time */
    t_llelem *head;
    t_llelem *tail;
    LinklistKeys *keys;   /* object -> element, for lists that asked (linklist_keyobjects) */
    void *lock;           /* t_critical or t_systhread_rwlock by lockkind; null: no locking */
    t_llelem *lastfound;  /* cache of next, prev and last; readers write it too: atomic */
    int32_t flags;        /* ZOL_OBJ_FLAG_ bits */
    int32_t depth;        /* iterations in progress; atomic */
    int32_t pending;      /* some element is marked; atomic, peeked at without the lock */
    int32_t lockkind;     /* ZOL_LINKLIST_LOCK_, fixed at creation */
};

/* The key table of a keyed list: where each object's element is, so a list holding each object
   once finds any of them without a walk. Changed under the write side only; each call ignores
   a null table. A miss is no proof of absence (the table gives up when memory is short): the
   caller then walks the chain. */
LinklistKeys *linklist_keys_new() noexcept;  // null when memory is short
void linklist_keys_free(LinklistKeys *keys) noexcept;
void linklist_keys_put(LinklistKeys *keys, void *object, t_llelem *e) noexcept;
// Forgets object only where it maps to e.
void linklist_keys_drop(LinklistKeys *keys, void *object, const t_llelem *e) noexcept;
t_llelem *linklist_keys_find(const LinklistKeys *keys, void *object) noexcept;
void linklist_keys_prefetch(const LinklistKeys *keys, void *object) noexcept;
void linklist_keys_clear(LinklistKeys *keys) noexcept;

template <class T>
T linklist_load_relaxed(T &field)
{
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

template <class T>
void linklist_store_relaxed(T &field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

/* The element count, changed under the write side (writers never race), read by
   linklist_getsize without the lock: one word, so the size it answers is one the list had. */
inline int32_t linklist_count_add(t_linklist *x, int32_t n)
{
    const int32_t count = x->count + n;
    linklist_store_relaxed(x->count, count);
    return count;
}

/* Hold counts and the depth */

// Pins and unpins happen under a lock side (the read side is shared), and removals read the
// count under the write side, which orders them: relaxed is enough.
inline void linklist_pin(t_llelem *e)
{
    std::atomic_ref<int32_t>(e->holds).fetch_add(1, std::memory_order_relaxed);
}

inline void linklist_unpin(t_llelem *e)
{
    std::atomic_ref<int32_t>(e->holds).fetch_sub(1, std::memory_order_relaxed);
}

inline int32_t linklist_holds(t_llelem *e)
{
    return linklist_load_relaxed(e->holds);
}

// The depth falls after an iteration's last unlock and pending is peeked at without the lock:
// with both sequentially consistent, a removal that saw iterations running and an iteration
// ending meanwhile cannot both miss each other, so a mark is never left unswept.
inline int32_t linklist_depth(t_linklist *x)
{
    return std::atomic_ref<int32_t>(x->depth).load(std::memory_order_seq_cst);
}

inline void linklist_add_depth(t_linklist *x, int32_t n)
{
    std::atomic_ref<int32_t>(x->depth).fetch_add(n, std::memory_order_seq_cst);
}

inline int32_t linklist_pending(t_linklist *x)
{
    return std::atomic_ref<int32_t>(x->pending).load(std::memory_order_seq_cst);
}

inline void linklist_set_pending(t_linklist *x, int32_t value)
{
    std::atomic_ref<int32_t>(x->pending).store(value, std::memory_order_seq_cst);
}

/* Locking */

enum class LockSide { read, write };

// Takes a side as the list stands now; returns what was taken (null: nothing).
inline void *linklist_take_side(t_linklist *x, LockSide side)
{
    // Acquire pairs with the release in linklist_readonly, which may make the lock late.
    void *lock = std::atomic_ref<void *>(x->lock).load(std::memory_order_acquire);
    if (!lock) return nullptr;
    if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        auto *rw = static_cast<t_systhread_rwlock>(lock);
        if (side == LockSide::read) {
            systhread_rwlock_rdlock(rw);
        } else {
            systhread_rwlock_wrlock(rw);
        }
        return lock;
    }
    if (linklist_load_relaxed(x->readonly)) return nullptr;
    critical_enter(static_cast<t_critical>(lock));
    return lock;
}

inline void linklist_give_side(t_linklist *x, void *taken, LockSide side)
{
    if (!taken) return;
    if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        auto *rw = static_cast<t_systhread_rwlock>(taken);
        if (side == LockSide::read) {
            systhread_rwlock_rdunlock(rw);
        } else {
            systhread_rwlock_wrunlock(rw);
        }
        return;
    }
    critical_exit(static_cast<t_critical>(taken));
}

class ListLock {
public:
    ListLock(t_linklist *list, LockSide lockside) noexcept
        : x(list), side(lockside), taken(linklist_take_side(list, lockside))
    {
    }
    ~ListLock() { release(); }
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

    void release() noexcept
    {
        linklist_give_side(x, taken, side);
        taken = nullptr;
    }
    void acquire() noexcept { taken = linklist_take_side(x, side); }

private:
    t_linklist *x;
    LockSide side;
    void *taken; /* what to give back */
};

/* Making and freeing the lock; linklist_freelock ignores null and the global region. */
void *linklist_newlock(int32_t lockkind) noexcept;
void linklist_freelock(int32_t lockkind, void *lock) noexcept;

/* Iterations in progress on this thread, innermost first */

struct ListIteration {
    t_linklist *list;
    t_llelem *current;  /* pinned element being visited; null once a removal freed it */
    ListIteration *outer;
};

extern thread_local constinit ListIteration *linklist_innermost;

class ListIterationScope {
public:
    explicit ListIterationScope(t_linklist *x) noexcept : record{x, nullptr, linklist_innermost}
    {
        linklist_innermost = &record;
    }
    ~ListIterationScope() { linklist_innermost = record.outer; }
    ListIterationScope(const ListIterationScope &) = delete;
    ListIterationScope &operator=(const ListIterationScope &) = delete;

    ListIteration record;
};

/* Releasing objects, decided under the lock and done after it */

enum class FreeBy { none, memory, object };

struct ObjectRelease {
    void *object;
    FreeBy how;
};

inline ObjectRelease linklist_release_for(int32_t listflags, const t_llelem *e, bool keep)
{
    if (keep || !e->object) return {nullptr, FreeBy::none};
    if ((listflags | e->flags) & (ZOL_OBJ_FLAG_REF | ZOL_OBJ_FLAG_DATA)) {
        return {nullptr, FreeBy::none};
    }
    if (listflags & ZOL_OBJ_FLAG_MEMORY) return {e->object, FreeBy::memory};
    return {e->object, FreeBy::object};
}

inline void linklist_run_release(const ObjectRelease &r)
{
    if (r.how == FreeBy::memory) {
        sysmem_freeptr(r.object);
    } else if (r.how == FreeBy::object && liveobject_check(r.object)) {
        freeobject(static_cast<t_object *>(r.object));
    }
}

/* The chain; all under the write side */

// Elements are small records made and freed with every insertion and removal: a heap slot
// costs a fraction of a kernel block.
inline t_llelem *linklist_new_element(void *object)
{
    auto *e = static_cast<t_llelem *>(smallblock_alloc(sizeof(t_llelem)));
    if (e) *e = t_llelem{object, nullptr, nullptr, 0, 0, 0};
    return e;
}

inline void linklist_free_element(t_llelem *e)
{
    smallblock_free(e);
}

// Puts e before `before`, or at the tail when it is null. Does not count.
inline void linklist_attach_before(t_linklist *x, t_llelem *e, t_llelem *before)
{
    e->next = before;
    e->prev = before ? before->prev : x->tail;
    (e->prev ? e->prev->next : x->head) = e;
    (before ? before->prev : x->tail) = e;
    if (x->keys && e->object) linklist_keys_put(x->keys, e->object, e);
}

inline void linklist_attach_after(t_linklist *x, t_llelem *e, t_llelem *after)
{
    linklist_attach_before(x, e, after ? after->next : x->head);
}

inline void linklist_detach(t_linklist *x, t_llelem *e)
{
    (e->prev ? e->prev->next : x->head) = e->next;
    (e->next ? e->next->prev : x->tail) = e->prev;
    e->next = e->prev = nullptr;
}

inline void linklist_unlink(t_linklist *x, t_llelem *e)
{
    linklist_detach(x, e);
    linklist_count_add(x, -1);
    if (linklist_load_relaxed(x->lastfound) == e) {
        linklist_store_relaxed(x->lastfound, (t_llelem *)nullptr);
    }
}

// Takes e out of the list; the caller has already taken e's object into its release (or kept
// it). True when e was unlinked and freed, false when it was marked for the sweep.
bool linklist_remove_element(t_linklist *x, t_llelem *e) noexcept;

// Unlinks the marked elements once no iteration runs; takes the write side itself.
void linklist_sweep(t_linklist *x) noexcept;

// Takes the whole chain out; the caller frees it. Only when no iteration runs.
inline t_llelem *linklist_take_chain(t_linklist *x)
{
    t_llelem *chain = x->head;
    x->head = x->tail = nullptr;
    linklist_store_relaxed(x->count, 0);
    linklist_store_relaxed(x->lastfound, (t_llelem *)nullptr);
    linklist_set_pending(x, 0);
    linklist_keys_clear(x->keys);
    return chain;
}

// Frees a chain taken out, and its objects as the flags say; no lock held.
void linklist_free_chain(t_llelem *chain, int32_t listflags, bool keep) noexcept;

/* Finding elements; under a lock side */

// The element at index, marked ones counted, or null.
inline t_llelem *linklist_element_at(t_linklist *x, t_atom_long index)
{
    if (index < 0) return nullptr;
    t_llelem *e = x->head;
    for (t_atom_long i = 0; e && i < index; ++i) e = e->next;
    return e;
}

// The element holding object: the cached one when it does, else the first from the head.
inline t_llelem *linklist_element_of(t_linklist *x, void *object)
{
    if (!object) return nullptr;
    t_llelem *cached = linklist_load_relaxed(x->lastfound);
    if (cached && cached->object == object) return cached;
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->object == object) return e;
    }
    return nullptr;
}

inline t_llelem *linklist_first_element_of(t_linklist *x, void *object)
{
    if (!object) return nullptr;
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->object == object) return e;
    }
    return nullptr;
}

// The element holding object, searched from both ends; for lists holding it at most once.
// A keyed list answers from its table past the two ends, so a removal from the middle of a
// long list does not walk it.
inline t_llelem *linklist_unique_element_of(t_linklist *x, void *object)
{
    if (!object) return nullptr;
    t_llelem *front = x->head, *back = x->tail;
    if (x->keys) {
        if (front && front->object == object) return front;
        if (back && back->object == object) return back;
        if (t_llelem *e = linklist_keys_find(x->keys, object)) return e;
    }
    while (front && back) {
        if (front->object == object) return front;
        if (back->object == object) return back;
        if (front == back || front->next == back) return nullptr;
        front = front->next;
        back = back->prev;
    }
    return nullptr;
}

/* Iteration */

enum class VisitVerdict { next, stop, remove };

// Calls visit(object) for each object with the lock released around the call. A verdict of
// remove takes the element out (its object kept when keep is set). True when stopped.
template <class Visit>
bool linklist_iterate(t_linklist *x, LockSide side, bool keep, Visit &&visit)
{
    bool stopped = false;
    {
        ListIterationScope scope(x);
        ListIteration &record = scope.record;
        ListLock lock(x, side);
        linklist_add_depth(x, 1);
        t_llelem *e = x->head;
        if (e) linklist_pin(e);
        while (e) {
            t_llelem *next = e->next;
            if (next) linklist_pin(next);
            record.current = e;
            if (void *object = e->object) {
                lock.release();
                const VisitVerdict verdict = visit(object);
                lock.acquire();
                stopped = verdict == VisitVerdict::stop;
                if (verdict == VisitVerdict::remove && record.current && e->object == object) {
                    const ObjectRelease r = linklist_release_for(x->flags, e, keep);
                    linklist_remove_element(x, e);
                    if (r.how != FreeBy::none) {
                        lock.release();
                        linklist_run_release(r);
                        lock.acquire();
                    }
                }
            }
            if (record.current) linklist_unpin(e);
            record.current = nullptr;
            if (stopped) {
                if (next) linklist_unpin(next);
                break;
            }
            e = next;
        }
        lock.release();
        linklist_add_depth(x, -1);
    }
    linklist_sweep(x);
    return stopped;
}
