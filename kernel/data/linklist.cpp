// SPDX-License-Identifier: GPL-3.0-or-later
/* Linked lists. A list is a kernel object holding a doubly linked chain of elements (kernel
   memory blocks), a lock chosen at creation and the ownership flags of its objects.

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
#include "kernel/data/linklist_internal.h"

#include <atomic>
#include <cstdarg>
#include <new>
#include <utility>
#include <vector>

#include "kernel/object/class_internal.h"
#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "zol_random.h"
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

struct linklist {
    t_object ob;
    int32_t count;        /* elements in the chain, marked ones included */
    t_llelem *head;
    t_llelem *tail;
    int32_t readonly;     /* kind 0: nonzero takes no lock; atomic, may switch at any time */
    void *lock;           /* t_critical or t_systhread_rwlock by lockkind; null: no locking */
    t_llelem *lastfound;  /* cache of next, prev and last; readers write it too: atomic */
    int32_t flags;        /* ZOL_OBJ_FLAG_ bits */
    int32_t depth;        /* iterations in progress; atomic */
    int32_t pending;      /* some element is marked; atomic, peeked at without the lock */
    int32_t lockkind;     /* ZOL_LINKLIST_LOCK_, fixed at creation */
};

namespace {

t_class *linklist_class = nullptr;  /* made at kernel start, read-only afterwards */

template <class T>
T load_relaxed(T &field)
{
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

template <class T>
void store_relaxed(T &field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Pins and unpins happen under a lock side (the read side is shared), and removals read the
// count under the write side, which orders them: relaxed is enough.
void pin(t_llelem *e)
{
    std::atomic_ref<int32_t>(e->holds).fetch_add(1, std::memory_order_relaxed);
}

void unpin(t_llelem *e)
{
    std::atomic_ref<int32_t>(e->holds).fetch_sub(1, std::memory_order_relaxed);
}

int32_t holds(t_llelem *e)
{
    return load_relaxed(e->holds);
}

// The depth falls after an iteration's last unlock and pending is peeked at without the lock:
// with both sequentially consistent, a removal that saw iterations running and an iteration
// ending meanwhile cannot both miss each other, so a mark is never left unswept.
int32_t depth(t_linklist *x)
{
    return std::atomic_ref<int32_t>(x->depth).load(std::memory_order_seq_cst);
}

void add_depth(t_linklist *x, int32_t n)
{
    std::atomic_ref<int32_t>(x->depth).fetch_add(n, std::memory_order_seq_cst);
}

int32_t pending(t_linklist *x)
{
    return std::atomic_ref<int32_t>(x->pending).load(std::memory_order_seq_cst);
}

void set_pending(t_linklist *x, int32_t value)
{
    std::atomic_ref<int32_t>(x->pending).store(value, std::memory_order_seq_cst);
}

/* Locking */

enum class Side { read, write };

// Takes a side as the list stands now; returns what was taken (null: nothing).
void *take(t_linklist *x, Side side)
{
    // Acquire pairs with the release in linklist_readonly, which may make the lock late.
    void *lock = std::atomic_ref<void *>(x->lock).load(std::memory_order_acquire);
    if (!lock) return nullptr;
    if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        auto *rw = static_cast<t_systhread_rwlock>(lock);
        if (side == Side::read) {
            systhread_rwlock_rdlock(rw);
        } else {
            systhread_rwlock_wrlock(rw);
        }
        return lock;
    }
    if (load_relaxed(x->readonly)) return nullptr;
    critical_enter(static_cast<t_critical>(lock));
    return lock;
}

void give(t_linklist *x, void *taken, Side side)
{
    if (!taken) return;
    if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        auto *rw = static_cast<t_systhread_rwlock>(taken);
        if (side == Side::read) {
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
    ListLock(t_linklist *list, Side lockside) noexcept
        : x(list), side(lockside), taken(take(list, lockside))
    {
    }
    ~ListLock() { release(); }
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

    void release() noexcept
    {
        give(x, taken, side);
        taken = nullptr;
    }
    void acquire() noexcept { taken = take(x, side); }

private:
    t_linklist *x;
    Side side;
    void *taken; /* what to give back */
};

/* Iterations in progress on this thread, innermost first */

struct Iteration {
    t_linklist *list;
    t_llelem *current;  /* pinned element being visited; null once a removal freed it */
    Iteration *outer;
};

thread_local Iteration *innermost = nullptr;

class IterationScope {
public:
    explicit IterationScope(t_linklist *x) noexcept : record{x, nullptr, innermost}
    {
        innermost = &record;
    }
    ~IterationScope() { innermost = record.outer; }
    IterationScope(const IterationScope &) = delete;
    IterationScope &operator=(const IterationScope &) = delete;

    Iteration record;
};

Iteration *innermost_on(t_linklist *x)
{
    for (Iteration *it = innermost; it; it = it->outer) {
        if (it->list == x) return it;
    }
    return nullptr;
}

/* Releasing objects, decided under the lock and done after it */

enum class Free { none, memory, object };

struct Release {
    void *object;
    Free how;
};

Release release_for(int32_t listflags, const t_llelem *e, bool keep)
{
    if (keep || !e->object) return {nullptr, Free::none};
    if ((listflags | e->flags) & (ZOL_OBJ_FLAG_REF | ZOL_OBJ_FLAG_DATA)) {
        return {nullptr, Free::none};
    }
    if (listflags & ZOL_OBJ_FLAG_MEMORY) return {e->object, Free::memory};
    return {e->object, Free::object};
}

void run(const Release &r)
{
    if (r.how == Free::memory) {
        sysmem_freeptr(r.object);
    } else if (r.how == Free::object && liveobject_check(r.object)) {
        freeobject(static_cast<t_object *>(r.object));
    }
}

/* The chain; all under the write side */

t_llelem *new_element(void *object)
{
    auto *e = reinterpret_cast<t_llelem *>(sysmem_newptrclear(sizeof(t_llelem)));
    if (e) e->object = object;
    return e;
}

// Puts e before `before`, or at the tail when it is null. Does not count.
void attach_before(t_linklist *x, t_llelem *e, t_llelem *before)
{
    e->next = before;
    e->prev = before ? before->prev : x->tail;
    (e->prev ? e->prev->next : x->head) = e;
    (before ? before->prev : x->tail) = e;
}

void attach_after(t_linklist *x, t_llelem *e, t_llelem *after)
{
    attach_before(x, e, after ? after->next : x->head);
}

void detach(t_linklist *x, t_llelem *e)
{
    (e->prev ? e->prev->next : x->head) = e->next;
    (e->next ? e->next->prev : x->tail) = e->prev;
    e->next = e->prev = nullptr;
}

void unlink(t_linklist *x, t_llelem *e)
{
    detach(x, e);
    --x->count;
    if (load_relaxed(x->lastfound) == e) store_relaxed(x->lastfound, (t_llelem *)nullptr);
}

// Takes e out of the list; the caller has already taken e's object into its Release (or kept
// it). True when e was unlinked and freed, false when it was marked for the sweep.
bool remove_element(t_linklist *x, t_llelem *e)
{
    Iteration *mine = innermost_on(x);
    const bool visiting = mine && mine->current == e;
    const int32_t others = holds(e) - (visiting ? 1 : 0);
    if (others == 0 && (visiting || depth(x) == 0)) {
        if (visiting) mine->current = nullptr;
        unlink(x, e);
        sysmem_freeptr(e);
        return true;
    }
    e->object = nullptr;
    e->marked = 1;
    set_pending(x, 1);
    return false;
}

// Unlinks the marked elements once no iteration runs.
void sweep(t_linklist *x)
{
    if (!pending(x)) return;  // rechecked under the lock
    ListLock lock(x, Side::write);
    if (!pending(x) || depth(x) != 0) return;
    set_pending(x, 0);
    for (t_llelem *e = x->head, *next; e; e = next) {
        next = e->next;
        if (!e->marked) continue;
        if (holds(e)) {  // only a read-only list changed against the rules gets here
            set_pending(x, 1);
            continue;
        }
        unlink(x, e);
        sysmem_freeptr(e);
    }
}

// The element at index, marked ones counted, or null.
t_llelem *element_at(t_linklist *x, t_atom_long index)
{
    if (index < 0) return nullptr;
    t_llelem *e = x->head;
    for (t_atom_long i = 0; e && i < index; ++i) e = e->next;
    return e;
}

// The element holding object: the cached one when it does, else the first from the head.
t_llelem *element_of(t_linklist *x, void *object)
{
    if (!object) return nullptr;
    t_llelem *cached = load_relaxed(x->lastfound);
    if (cached && cached->object == object) return cached;
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->object == object) return e;
    }
    return nullptr;
}

t_llelem *first_element_of(t_linklist *x, void *object)
{
    if (!object) return nullptr;
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->object == object) return e;
    }
    return nullptr;
}

/* Iteration */

enum class Verdict { next, stop, remove };

// Calls visit(object) for each object with the lock released around the call. A verdict of
// remove takes the element out (its object kept when keep is set). True when stopped.
template <class Visit>
bool iterate(t_linklist *x, Side side, bool keep, Visit &&visit)
{
    bool stopped = false;
    {
        IterationScope scope(x);
        Iteration &record = scope.record;
        ListLock lock(x, side);
        add_depth(x, 1);
        t_llelem *e = x->head;
        if (e) pin(e);
        while (e) {
            t_llelem *next = e->next;
            if (next) pin(next);
            record.current = e;
            if (void *object = e->object) {
                lock.release();
                const Verdict verdict = visit(object);
                lock.acquire();
                stopped = verdict == Verdict::stop;
                if (verdict == Verdict::remove && record.current && e->object == object) {
                    const Release r = release_for(x->flags, e, keep);
                    remove_element(x, e);
                    if (r.how != Free::none) {
                        lock.release();
                        run(r);
                        lock.acquire();
                    }
                }
            }
            if (record.current) unpin(e);
            record.current = nullptr;
            if (stopped) {
                if (next) unpin(next);
                break;
            }
            e = next;
        }
        lock.release();
        add_depth(x, -1);
    }
    sweep(x);
    return stopped;
}

/* Making lists */

t_linklist *make_list(int32_t lockkind, int32_t readonly)
{
    auto *x = static_cast<t_linklist *>(object_alloc(linklist_class));
    if (!x) return nullptr;
    // The class does not clear new instances: every field is set here.
    x->count = 0;
    x->head = x->tail = nullptr;
    x->readonly = readonly;
    x->lock = nullptr;
    x->lastfound = nullptr;
    x->flags = 0;
    x->depth = 0;
    x->pending = 0;
    x->lockkind = lockkind == ZOL_LINKLIST_LOCK_RWLOCK ? ZOL_LINKLIST_LOCK_RWLOCK
                                                       : ZOL_LINKLIST_LOCK_CRITICAL;
    if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        t_systhread_rwlock rw = nullptr;
        if (systhread_rwlock_new(&rw, 0) == ZOL_ERR_NONE) x->lock = rw;
    } else if (!readonly) {
        t_critical region = nullptr;
        critical_new(&region);  // null when memory is short: then the list has no lock
        x->lock = region;
    }
    return x;
}

void free_lock(t_linklist *x)
{
    void *lock = x->lock;
    x->lock = nullptr;
    if (!lock) return;
    if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        systhread_rwlock_free(static_cast<t_systhread_rwlock>(lock));
    } else if (lock != ZOL_GLOBAL_REGION) {
        critical_free(static_cast<t_critical>(lock));
    }
}

// Takes the whole chain out; the caller frees it. Only when no iteration runs.
t_llelem *take_chain(t_linklist *x)
{
    t_llelem *chain = x->head;
    x->head = x->tail = nullptr;
    x->count = 0;
    store_relaxed(x->lastfound, (t_llelem *)nullptr);
    set_pending(x, 0);
    return chain;
}

void free_chain(t_llelem *chain, int32_t listflags, bool keep)
{
    for (t_llelem *e = chain, *next; e; e = next) {
        next = e->next;
        const Release r = release_for(listflags, e, keep);
        sysmem_freeptr(e);
        run(r);
    }
}

void linklist_free(t_linklist *x) noexcept
{
    linklist_clear(x);
    free_lock(x);
}

t_atom_long remove_index(t_linklist *x, t_atom_long index, bool keep)
{
    if (!x) return ZOL_ERR_GENERIC;
    Release r{nullptr, Free::none};
    bool now = false;
    {
        ListLock lock(x, Side::write);
        t_llelem *e = element_at(x, index);
        if (!e) return ZOL_ERR_GENERIC;
        if (keep) e->flags |= ZOL_OBJ_FLAG_REF;
        r = release_for(x->flags, e, keep);
        now = remove_element(x, e);
    }
    run(r);
    return now ? index : t_atom_long(ZOL_ERR_GENERIC);
}

t_zol_err remove_object(t_linklist *x, void *object, bool keep)
{
    if (!x) return ZOL_ERR_GENERIC;
    Release r{nullptr, Free::none};
    {
        ListLock lock(x, Side::write);
        t_llelem *e = first_element_of(x, object);
        if (!e) return ZOL_ERR_GENERIC;
        if (keep) e->flags |= ZOL_OBJ_FLAG_REF;
        r = release_for(x->flags, e, keep);
        remove_element(x, e);
    }
    run(r);
    return ZOL_ERR_NONE;
}

t_llelem *insert_next_to(t_linklist *x, void *object, void *existing, bool after)
{
    if (!x) return nullptr;
    t_llelem *e = new_element(object);
    if (!e) return nullptr;
    {
        ListLock lock(x, Side::write);
        if (t_llelem *at = element_of(x, existing)) {
            if (after) {
                attach_after(x, e, at);
            } else {
                attach_before(x, e, at);
            }
            ++x->count;
            return e;
        }
    }
    sysmem_freeptr(e);
    return nullptr;
}

t_llelem *move_next_to(t_linklist *x, void *object, void *other, bool after)
{
    if (!x || object == other) return nullptr;
    ListLock lock(x, Side::write);
    t_llelem *e = element_of(x, object);
    t_llelem *at = element_of(x, other);
    if (!e || !at) return nullptr;
    detach(x, e);
    if (after) {
        attach_after(x, e, at);
    } else {
        attach_before(x, e, at);
    }
    return e;
}

// Elements not waiting for the sweep, in order; empty when memory is short.
std::vector<t_llelem *> live_elements(t_linklist *x)
{
    std::vector<t_llelem *> all;
    try {
        all.reserve(static_cast<size_t>(x->count));
        for (t_llelem *e = x->head; e; e = e->next) {
            if (!e->marked) all.push_back(e);
        }
    } catch (const std::bad_alloc &) {
        all.clear();
    }
    return all;
}

// An element's flags describe its object, so they travel with it.
void exchange_objects(t_llelem *a, t_llelem *b)
{
    std::swap(a->object, b->object);
    std::swap(a->flags, b->flags);
}

// Bottom-up merge sort of a chain linked by next only; returns the new head.
t_llelem *merge_sort(t_llelem *list, t_cmpfn compare)
{
    for (t_atom_long run_length = 1;; run_length *= 2) {
        t_llelem *left = list;
        t_llelem *tail = nullptr;
        list = nullptr;
        t_atom_long merges = 0;
        while (left) {
            ++merges;
            t_llelem *right = left;
            t_atom_long left_size = 0;
            while (right && left_size < run_length) {
                right = right->next;
                ++left_size;
            }
            t_atom_long right_size = run_length;
            while (left_size > 0 || (right_size > 0 && right)) {
                t_llelem *e;
                if (left_size == 0) {
                    e = right;
                    right = right->next;
                    --right_size;
                } else if (right_size == 0 || !right || compare(left->object, right->object)) {
                    e = left;
                    left = left->next;
                    --left_size;
                } else {
                    e = right;
                    right = right->next;
                    --right_size;
                }
                (tail ? tail->next : list) = e;
                tail = e;
            }
            left = right;
        }
        if (tail) tail->next = nullptr;
        if (merges <= 1) return list;
    }
}

/* Messages: a message answers a machine word */

void *linklist_objptrflags(t_linklist *x, void *object, t_ptr_int flags) noexcept
{
    ListLock lock(x, Side::write);
    if (t_llelem *e = element_of(x, object)) e->flags = static_cast<int32_t>(flags);
    return nullptr;
}

void *linklist_getobjptrflags(t_linklist *x, void *object) noexcept
{
    ListLock lock(x, Side::read);
    t_llelem *e = element_of(x, object);
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(e ? e->flags : 0));
}

void *linklist_isiterating(t_linklist *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(depth(x)));
}

// "methodall" carries the selector and 7 words; "methodindex" the index, selector and 6.
void *linklist_methodall_message(t_linklist *x, t_symbol *selector, void *p1, void *p2,
                                 void *p3, void *p4, void *p5, void *p6, void *p7) noexcept
{
    linklist_methodall_imp(x, selector, p1, p2, p3, p4, p5, p6, p7, nullptr);
    return nullptr;
}

void *linklist_methodindex_message(t_linklist *x, t_atom_long index, t_symbol *selector,
                                   void *p1, void *p2, void *p3, void *p4, void *p5,
                                   void *p6) noexcept
{
    return linklist_methodindex_imp(x, index, selector, p1, p2, p3, p4, p5, p6, nullptr,
                                    nullptr);
}

}  // namespace

/* Class */

void linklist_initclass(void) noexcept
{
    if (linklist_class) return;
    t_class *c = class_new("linklist", as_method(linklist_new), as_method(linklist_free),
                           sizeof(t_linklist), nullptr, 0);
    if (!c) return;
    c->c_flags |= ZOL_CLASS_FLAG_NOCLEAR;
    using L = t_linklist *;
    using W = t_atom_long;
    class_addcodemethod(c, as_method(linklist_chuck), "chuck");
    class_addcodemethod(c, as_method(linklist_chuckindex), "chuckindex");
    class_addcodemethod(c, as_method(linklist_getsize), "getsize");
    class_addcodemethod(c, as_method(linklist_getindex), "getindex");
    class_addcodemethod(c, as_method(linklist_objptr2index), "objptr2index");
    class_addcodemethod(c, as_method(linklist_append), "append");
    class_addcodemethod(c, as_method(linklist_insertindex), "insert");
    class_addcodemethod(c, as_method(linklist_deleteindex), "delete");
    class_addcodemethod(c, as_method(answer_null<linklist_clear, L>), "clear");
    class_addcodemethod(c, as_method(linklist_makearray), "makearray");
    class_addcodemethod(c, as_method(answer_null<linklist_reverse, L>), "reverse");
    class_addcodemethod(c, as_method(answer_null<linklist_rotate, L, W>), "rotate");
    class_addcodemethod(c, as_method(answer_null<linklist_shuffle, L>), "shuffle");
    class_addcodemethod(c, as_method(answer_null<linklist_swap, L, W, W>), "swap");
    class_addcodemethod(c, as_method(linklist_findfirst), "findfirst");
    class_addcodemethod(
        c, as_method(answer_null<linklist_findall, L, t_linklist **, t_cmpfn, void *>),
        "findall");
    class_addcodemethod(c, as_method(linklist_methodall_message), "methodall");
    class_addcodemethod(c, as_method(linklist_methodindex_message), "methodindex");
    class_addcodemethod(c, as_method(answer_null<linklist_sort, L, t_cmpfn>), "sort");
    class_addcodemethod(c, as_method(linklist_funall), "funall");
    class_addcodemethod(c, as_method(linklist_funall), "funallsafe");
    class_addcodemethod(c, as_method(linklist_funall_break), "funall_break");
    class_addcodemethod(c, as_method(linklist_funindex), "funindex");
    class_addcodemethod(c, as_method(linklist_substitute), "substitute");
    class_addcodemethod(c, as_method(linklist_prev), "prev");
    class_addcodemethod(c, as_method(linklist_next), "next");
    class_addcodemethod(c, as_method(linklist_last), "last");
    class_addcodemethod(c, as_method(answer_null<linklist_readonly, L, int32_t>), "readonly");
    class_addcodemethod(c, as_method(answer_null<linklist_flags, L, int32_t>), "flags");
    class_addcodemethod(c, as_method(answer_word<linklist_getflags, L>), "getflags");
    class_addcodemethod(c, as_method(linklist_objptrflags), "objptrflags");
    class_addcodemethod(c, as_method(linklist_getobjptrflags), "getobjptrflags");
    class_addcodemethod(c, as_method(linklist_isiterating), "isiterating");
    linklist_class = c;
}

void linklist_registerclass(void) noexcept
{
    if (linklist_class) class_register(gensym("nobox"), linklist_class);
}

/* Internal calls of the hash table */

void *linklist_lock(t_linklist *x, int32_t write) noexcept
{
    return x ? take(x, write ? Side::write : Side::read) : nullptr;
}

void linklist_unlock(t_linklist *x, void *taken, int32_t write) noexcept
{
    if (x) give(x, taken, write ? Side::write : Side::read);
}

t_hashtab_entry *hashtab_slotfind(t_linklist *x, t_symbol *key) noexcept
{
    for (t_llelem *e = x ? x->head : nullptr; e; e = e->next) {
        auto *entry = static_cast<t_hashtab_entry *>(e->object);
        if (entry && entry->key == key) return entry;
    }
    return nullptr;
}

t_atom_long hashtab_slotlookup(t_linklist *x, t_hashtab_entry **out_entry, t_symbol *key) noexcept
{
    if (out_entry) *out_entry = nullptr;
    if (!x) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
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

/* Making and ending */

t_linklist *linklist_new(void) noexcept
{
    return make_list(ZOL_LINKLIST_LOCK_CRITICAL, 0);
}

t_linklist *linklist_new_withlock(int32_t lockkind) noexcept
{
    return make_list(lockkind, 0);
}

t_linklist *linklist_new_readonly(int32_t readonly) noexcept
{
    return make_list(ZOL_LINKLIST_LOCK_CRITICAL, readonly);
}

t_zol_err linklist_chuck(t_linklist *x) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_llelem *chain;
    {
        ListLock lock(x, Side::write);
        chain = take_chain(x);
    }
    free_chain(chain, 0, true);
    freeobject(&x->ob);
    return ZOL_ERR_NONE;
}

/* Adding */

t_atom_long linklist_append(t_linklist *x, void *object) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_llelem *e = new_element(object);
    if (!e) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::write);
    attach_before(x, e, nullptr);
    return ++x->count;
}

void linklist_appendunique(t_linklist *x, void *object) noexcept
{
    if (!x) return;
    t_llelem *e = new_element(object);
    if (!e) return;
    {
        ListLock lock(x, Side::write);
        if (!element_of(x, object)) {
            attach_before(x, e, nullptr);
            ++x->count;
            return;
        }
    }
    sysmem_freeptr(e);
}

t_atom_long linklist_insertindex(t_linklist *x, void *object, t_atom_long index) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_llelem *e = new_element(object);
    if (!e) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::write);
    ++x->count;
    if (!x->head || index < 0) {
        attach_before(x, e, x->head);
        return 0;
    }
    t_llelem *at = x->head;
    t_atom_long reached = 0;
    while (reached < index && at->next) {
        at = at->next;
        ++reached;
    }
    if (reached < index) {
        attach_after(x, e, at);
    } else {
        attach_before(x, e, at);
    }
    return reached;
}

t_atom_long linklist_insert_sorted(t_linklist *x, void *object, t_cmpfn compare) noexcept
{
    if (!x || !compare) return ZOL_ERR_GENERIC;
    t_llelem *e = new_element(object);
    if (!e) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::write);
    t_atom_long index = 0;
    t_llelem *at = x->head;
    for (; at; at = at->next, ++index) {
        if (at->object && compare(object, at->object)) break;
    }
    attach_before(x, e, at);
    ++x->count;
    return index;
}

t_llelem *linklist_insertbeforeobjptr(t_linklist *x, void *object, void *existing) noexcept
{
    return insert_next_to(x, object, existing, false);
}

t_llelem *linklist_insertafterobjptr(t_linklist *x, void *object, void *existing) noexcept
{
    return insert_next_to(x, object, existing, true);
}

t_llelem *linklist_movebeforeobjptr(t_linklist *x, void *object, void *other) noexcept
{
    return move_next_to(x, object, other, false);
}

t_llelem *linklist_moveafterobjptr(t_linklist *x, void *object, void *other) noexcept
{
    return move_next_to(x, object, other, true);
}

/* Reading */

void *linklist_getindex(t_linklist *x, t_atom_long index) noexcept
{
    if (!x) return nullptr;
    ListLock lock(x, Side::read);
    t_llelem *e = element_at(x, index);
    return e ? e->object : nullptr;
}

t_atom_long linklist_getsize(t_linklist *x) noexcept
{
    if (!x) return 0;
    ListLock lock(x, Side::read);
    return x->count;
}

t_atom_long linklist_objptr2index(t_linklist *x, void *object) noexcept
{
    if (!x || !object) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
    t_atom_long index = 0;
    for (t_llelem *e = x->head; e; e = e->next, ++index) {
        if (e->object == object) return index;
    }
    return ZOL_ERR_GENERIC;
}

t_atom_long linklist_next(t_linklist *x, void *object, void **out) noexcept
{
    if (out) *out = nullptr;
    if (!x || !out) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
    t_llelem *e = element_of(x, object);
    if (!e) return ZOL_ERR_NONE;
    t_llelem *found = e->next;
    while (found && found->marked) found = found->next;
    if (found) *out = found->object;
    store_relaxed(x->lastfound, found ? found : e);
    return ZOL_ERR_NONE;
}

t_atom_long linklist_prev(t_linklist *x, void *object, void **out) noexcept
{
    if (out) *out = nullptr;
    if (!x || !out) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
    t_llelem *e = element_of(x, object);
    if (!e) return ZOL_ERR_NONE;
    t_llelem *found = e->prev;
    while (found && found->marked) found = found->prev;
    if (found) *out = found->object;
    store_relaxed(x->lastfound, found ? found : e);
    return ZOL_ERR_NONE;
}

t_atom_long linklist_last(t_linklist *x, void **out) noexcept
{
    if (out) *out = nullptr;
    if (!x || !out) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
    t_llelem *found = x->tail;
    while (found && found->marked) found = found->prev;
    if (found) {
        *out = found->object;
        store_relaxed(x->lastfound, found);
    }
    return ZOL_ERR_NONE;
}

t_atom_long linklist_makearray(t_linklist *x, void **array, t_atom_long max) noexcept
{
    if (!x || !array) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
    if (!x->count) return ZOL_ERR_GENERIC;
    t_atom_long n = 0;
    for (t_llelem *e = x->head; e && n < max; e = e->next) {
        if (!e->marked) array[n++] = e->object;
    }
    return n;
}

t_atom_long linklist_toatoms(t_linklist *x, t_atom_long max, t_atom *av) noexcept
{
    if (!x || !av) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
    if (!x->count) return ZOL_ERR_GENERIC;
    t_atom_long n = 0;
    for (t_llelem *e = x->head; e && n < max; e = e->next) {
        if (!e->marked) atom_setobj(&av[n++], e->object);
    }
    return n;
}

int32_t linklist_issorted(t_linklist *x, t_cmpfn compare) noexcept
{
    if (!x || !compare) return 0;
    ListLock lock(x, Side::read);
    t_llelem *previous = nullptr;
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->marked) continue;
        if (previous && !compare(previous->object, e->object)) return 0;
        previous = e;
    }
    return 1;
}

/* Removing */

t_atom_long linklist_deleteindex(t_linklist *x, t_atom_long index) noexcept
{
    return remove_index(x, index, false);
}

t_atom_long linklist_chuckindex(t_linklist *x, t_atom_long index) noexcept
{
    return remove_index(x, index, true);
}

t_zol_err linklist_deleteobject(t_linklist *x, void *object) noexcept
{
    return remove_object(x, object, false);
}

t_zol_err linklist_chuckobject(t_linklist *x, void *object) noexcept
{
    return remove_object(x, object, true);
}

t_atom_long linklist_chuckptr(t_linklist *x, t_llelem *element) noexcept
{
    if (!x || !element) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::write);
    element->flags |= ZOL_OBJ_FLAG_REF;
    return remove_element(x, element) ? t_atom_long(x->count) : t_atom_long(ZOL_ERR_GENERIC);
}

void linklist_clear(t_linklist *x) noexcept
{
    if (!x) return;
    t_llelem *chain = nullptr;
    int32_t listflags = 0;
    std::vector<Release> releases;
    {
        ListLock lock(x, Side::write);
        listflags = x->flags;
        if (depth(x) == 0) {
            chain = take_chain(x);
        } else {
            // Iterations hold some elements: each removal decides for itself.
            try {
                releases.reserve(static_cast<size_t>(x->count));
            } catch (const std::bad_alloc &) {
                // then each object is released under the lock below
            }
            for (t_llelem *e = x->head, *next; e; e = next) {
                next = e->next;
                const Release r = release_for(listflags, e, false);
                remove_element(x, e);
                if (releases.size() < releases.capacity()) {
                    releases.push_back(r);
                } else {
                    run(r);
                }
            }
        }
    }
    free_chain(chain, listflags, false);
    for (const Release &r : releases) run(r);
}

t_atom_long linklist_prune(t_linklist *x, t_cmpfn test, void *argument, t_atom_long mode) noexcept
{
    if (!x || !test) return ZOL_ERR_GENERIC;
    t_atom_long removed = 0;
    iterate(x, Side::write, (mode & ZOL_LINKLIST_PRUNE_CHUCK) != 0, [&](void *object) {
        if (!test(object, argument)) return Verdict::next;
        ++removed;
        return Verdict::remove;
    });
    return removed;
}

/* Reordering */

t_zol_err linklist_substitute(t_linklist *x, void *object, void *replacement) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::write);
    t_llelem *e = element_of(x, object);
    if (!e) return ZOL_ERR_GENERIC;
    e->object = replacement;
    return ZOL_ERR_NONE;
}

void linklist_swap(t_linklist *x, t_atom_long a, t_atom_long b) noexcept
{
    if (!x || a < 0 || b < 0) return;
    ListLock lock(x, Side::write);
    t_llelem *first = nullptr;
    t_llelem *second = nullptr;
    t_atom_long index = 0;
    for (t_llelem *e = x->head; e && !(first && second); e = e->next, ++index) {
        if (index == a) first = e;
        if (index == b) second = e;
    }
    if (!first || !second || first->marked || second->marked) return;
    exchange_objects(first, second);
}

void linklist_reverse(t_linklist *x) noexcept
{
    if (!x) return;
    ListLock lock(x, Side::write);
    for (t_llelem *e = x->head; e; e = e->prev) std::swap(e->next, e->prev);
    std::swap(x->head, x->tail);
}

void linklist_rotate(t_linklist *x, t_atom_long n) noexcept
{
    if (!x) return;
    ListLock lock(x, Side::write);
    if (x->count < 2) return;
    t_atom_long steps = n % x->count;
    for (; steps > 0; --steps) {
        t_llelem *e = x->tail;
        detach(x, e);
        attach_before(x, e, x->head);
    }
    for (; steps < 0; ++steps) {
        t_llelem *e = x->head;
        detach(x, e);
        attach_before(x, e, nullptr);
    }
}

void linklist_shuffle(t_linklist *x) noexcept
{
    if (!x) return;
    ListLock lock(x, Side::write);
    std::vector<t_llelem *> all = live_elements(x);
    const auto n = static_cast<int32_t>(all.size());
    for (int32_t i = 0; i < n; ++i) exchange_objects(all[i], all[rerand() % n]);
}

void linklist_sort(t_linklist *x, t_cmpfn compare) noexcept
{
    if (!x || !compare) return;
    ListLock lock(x, Side::write);
    if (!x->head) return;
    // Marked elements carry no object to compare: they wait at the end for the sweep.
    t_llelem *sorted = nullptr;
    t_llelem *sorted_tail = nullptr;
    t_llelem *marked = nullptr;
    t_llelem *marked_tail = nullptr;
    for (t_llelem *e = x->head, *next; e; e = next) {
        next = e->next;
        e->next = nullptr;
        t_llelem *&head = e->marked ? marked : sorted;
        t_llelem *&tail = e->marked ? marked_tail : sorted_tail;
        (tail ? tail->next : head) = e;
        tail = e;
    }
    sorted = sorted ? merge_sort(sorted, compare) : nullptr;
    if (sorted) {
        sorted_tail = sorted;
        while (sorted_tail->next) sorted_tail = sorted_tail->next;
        sorted_tail->next = marked;
    } else {
        sorted = marked;
    }
    t_llelem *previous = nullptr;
    for (t_llelem *e = sorted; e; e = e->next) {
        e->prev = previous;
        previous = e;
    }
    x->head = sorted;
    x->tail = previous;
}

/* Searching */

t_atom_long linklist_findfirst(t_linklist *x, void **out, t_cmpfn test, void *argument) noexcept
{
    if (out) *out = nullptr;
    if (!x || !test) return ZOL_ERR_GENERIC;
    ListLock lock(x, Side::read);
    t_atom_long index = 0;
    for (t_llelem *e = x->head; e; e = e->next, ++index) {
        if (e->object && test(e->object, argument)) {
            if (out) *out = e->object;
            return index;
        }
    }
    return ZOL_ERR_GENERIC;
}

void linklist_findall(t_linklist *x, t_linklist **out, t_cmpfn test, void *argument) noexcept
{
    if (!out) return;
    *out = nullptr;
    if (!x || !test) return;
    ListLock lock(x, Side::read);
    for (t_llelem *e = x->head; e; e = e->next) {
        if (!e->object || !test(e->object, argument)) continue;
        if (!*out && !(*out = linklist_new())) return;
        linklist_append(*out, e->object);  // the new list is ours alone: no order to keep
    }
}

int32_t linklist_match(void *a, void *b) noexcept
{
    return a == b ? 1 : 0;
}

/* Iterating */

t_zol_err linklist_funall(t_linklist *x, method fun, void *argument) noexcept
{
    if (!x || !fun) return ZOL_ERR_GENERIC;
    iterate(x, Side::read, false, [&](void *object) {
        fun(object, argument);
        return Verdict::next;
    });
    return ZOL_ERR_NONE;
}

t_atom_long linklist_funall_break(t_linklist *x, method fun, void *argument) noexcept
{
    if (!x || !fun) return ZOL_ERR_GENERIC;
    const bool stopped = iterate(x, Side::read, false, [&](void *object) {
        return fun(object, argument) ? Verdict::stop : Verdict::next;
    });
    return stopped ? 1 : 0;
}

void *linklist_funindex(t_linklist *x, t_atom_long index, method fun, void *argument) noexcept
{
    if (!x || !fun) return nullptr;
    void *object = linklist_getindex(x, index);
    return object ? fun(object, argument) : nullptr;
}

// Callers pass only the words they use; the rest are read from the caller's argument area
// and never used. That read is kept from the address checker, which would report it.
ZOL_READS_FIXED_VARARGS
void linklist_methodall(t_linklist *x, t_symbol *selector, ...) noexcept
{
    va_list args;
    va_start(args, selector);
    void *p[8];
    for (void *&word : p) word = va_arg(args, void *);
    va_end(args);
    linklist_methodall_imp(x, selector, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

void linklist_methodall_imp(t_linklist *x, t_symbol *selector, void *p1, void *p2, void *p3,
                            void *p4, void *p5, void *p6, void *p7, void *p8) noexcept
{
    if (!x || !selector) return;
    if (linklist_getflags(x) & (ZOL_OBJ_FLAG_DATA | ZOL_OBJ_FLAG_MEMORY)) return;
    iterate(x, Side::read, false, [&](void *object) {
        if (liveobject_check(object)) {
            object_method_imp(object, selector, p1, p2, p3, p4, p5, p6, p7, p8);
        }
        return Verdict::next;
    });
}

// Callers pass only the words they use; the rest are read from the caller's argument area
// and never used. That read is kept from the address checker, which would report it.
ZOL_READS_FIXED_VARARGS
void *linklist_methodindex(t_linklist *x, t_atom_long index, t_symbol *selector, ...) noexcept
{
    va_list args;
    va_start(args, selector);
    void *p[8];
    for (void *&word : p) word = va_arg(args, void *);
    va_end(args);
    return linklist_methodindex_imp(x, index, selector, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                    p[7]);
}

void *linklist_methodindex_imp(t_linklist *x, t_atom_long index, t_symbol *selector, void *p1,
                               void *p2, void *p3, void *p4, void *p5, void *p6, void *p7,
                               void *p8) noexcept
{
    if (!x || !selector) return nullptr;
    if (linklist_getflags(x) & (ZOL_OBJ_FLAG_DATA | ZOL_OBJ_FLAG_MEMORY)) return nullptr;
    void *object = linklist_getindex(x, index);
    if (!liveobject_check(object)) return nullptr;  // never follow what is not an object
    return object_method_imp(object, selector, p1, p2, p3, p4, p5, p6, p7, p8);
}

/* Settings */

void linklist_readonly(t_linklist *x, int32_t readonly) noexcept
{
    if (!x) return;
    {
        ListLock lock(x, Side::write);
        store_relaxed(x->readonly, readonly);
    }
    std::atomic_ref<void *> lock(x->lock);
    if (readonly || lock.load(std::memory_order_acquire)) return;
    void *made = nullptr;
    if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        t_systhread_rwlock rw = nullptr;
        if (systhread_rwlock_new(&rw, 0) == ZOL_ERR_NONE) made = rw;
    } else {
        t_critical region = nullptr;
        critical_new(&region);
        made = region;
    }
    // Release pairs with the acquire in take(): a thread that sees the lock sees it made. Two
    // racing switches keep the first lock made.
    void *expected = nullptr;
    if (made && !lock.compare_exchange_strong(expected, made, std::memory_order_release,
                                              std::memory_order_relaxed)) {
        void *loser = made;
        if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
            systhread_rwlock_free(static_cast<t_systhread_rwlock>(loser));
        } else {
            critical_free(static_cast<t_critical>(loser));
        }
    }
}

void linklist_flags(t_linklist *x, int32_t flags) noexcept
{
    if (!x) return;
    ListLock lock(x, Side::write);
    x->flags = flags;
}

int32_t linklist_getflags(t_linklist *x) noexcept
{
    if (!x) return 0;
    ListLock lock(x, Side::read);
    return x->flags;
}
