// SPDX-License-Identifier: GPL-3.0-or-later
/* Linked lists. A list is a kernel object holding a doubly linked chain of elements (kernel
   memory blocks), a lock chosen at creation and the ownership flags of its objects. This file
   holds the class with its messages and the exported list calls; each takes a lock side and
   works on the chain through the machinery in linklist_core_internal.h (hold counts, marks and
   sweeps, the lock sides, iteration), which also states how iterations stay safe while the
   list changes under them. */
#include "kernel/data/containers/linklist_internal.h"

#include <atomic>
#include <cstdarg>
#include <new>
#include <utility>
#include <vector>

#include "kernel/data/containers/linklist_core_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/sched/critical_internal.h"
#include "zol_random.h"
#include "zol_sysmem.h"

namespace {

t_class *linklist_class = nullptr;  /* made at kernel start, read-only afterwards */

/* Making lists */

/* The region a list makes with itself sits right after the list in the same block, so taking
   the lock reads memory next to the header instead of a block of its own. */
void *own_region_room(t_linklist *x)
{
    // Must give the same address that object_alloc_extra handed to make_list as room, because
    // linklist_free compares the two to tell a region inside the block from a lock with memory of
    // its own. The class is read from the object for that reason; the plain list class is the
    // fallback when object_class answers null.
    t_class *c = object_class(x);  // a subclass instance has its room after its own fields
    return reinterpret_cast<char *>(x) + (c ? c->c_size : linklist_class->c_size);
}

// Builds a list for the three public makers. A read-write lock, or a read-only start, rules out
// the region inside the block, so no extra bytes are asked for. The object is allocated first,
// since the region is then built in its tail.
t_linklist *make_list(int32_t lockkind, int32_t readonly)
{
    const bool own_region = lockkind != ZOL_LINKLIST_LOCK_RWLOCK && !readonly;
    void *room = nullptr;
    auto *x = static_cast<t_linklist *>(
        object_alloc_extra(linklist_class, own_region ? critical_region_size() : 0, &room));
    if (!x) return nullptr;
    // The class does not clear new instances: every field is set here.
    x->count = 0;
    x->head = x->tail = nullptr;
    x->keys = nullptr;
    // The value is kept as given, not reduced to 0 or 1, so readers must test it for non-zero.
    x->readonly = readonly;
    x->lock = nullptr;
    x->lastfound = nullptr;
    x->flags = 0;
    x->depth = 0;
    x->pending = 0;
    // Any kind other than the read-write one becomes the critical kind, so x->lockkind holds one
    // of two values. linklist_newlock and linklist_freelock are later called with this field, and
    // a lock must be freed by the kind it was made with.
    x->lockkind = lockkind == ZOL_LINKLIST_LOCK_RWLOCK ? ZOL_LINKLIST_LOCK_RWLOCK
                                                       : ZOL_LINKLIST_LOCK_CRITICAL;
    // A read-only critical list takes no lock; linklist_readonly makes it when that ends.
    if (own_region) {
        x->lock = critical_new_at(room);
    } else if (x->lockkind == ZOL_LINKLIST_LOCK_RWLOCK) {
        // A read-write list gets its lock at once even when it starts read-only; only a read-only
        // critical list is left with a null lock here.
        x->lock = linklist_newlock(x->lockkind);
    }
    return x;
}

// The class's free routine, reached through freeobject. The clear comes first because it takes the
// list's lock, which must still exist; the key table and the lock go after it. After
// linklist_chuck the chain is gone already and the clear finds nothing to release.
void linklist_free(t_linklist *x) noexcept
{
    linklist_clear(x);
    linklist_keys_free(x->keys);
    x->keys = nullptr;
    void *lock = x->lock;
    x->lock = nullptr;
    // A region in the list's own block goes with the block.
    if (lock && lock != own_region_room(x)) linklist_freelock(x->lockkind, lock);
}

// Shared by linklist_deleteindex (keep false) and linklist_chuckindex (keep true). Under the write
// lock it finds the element, decides what is to happen to the object, and takes the element out;
// the object itself is released only after the lock is gone.
t_atom_long remove_index(t_linklist *x, t_atom_long index, bool keep)
{
    if (!x) return ZOL_ERR_GENERIC;
    ObjectRelease r{nullptr, FreeBy::none};
    bool now = false;
    {
        ListLock lock(x, LockSide::write);
        t_llelem *e = linklist_element_at(x, index);
        if (!e) return ZOL_ERR_GENERIC;
        if (keep) e->flags |= ZOL_OBJ_FLAG_REF;
        // Decided before the removal and held by value, since the element may no longer be there
        // to read once linklist_remove_element returns.
        r = linklist_release_for(x->flags, e, keep);
        now = linklist_remove_element(x, e);
    }
    // Run outside the lock: releasing an object can run its free routine, which may call back into
    // this list or take other locks.
    linklist_run_release(r);
    // The index comes back only when linklist_remove_element answered true. On false the caller
    // gets -1 although the element was found and its release has run. remove_object, by contrast,
    // ignores that answer.
    return now ? index : t_atom_long(ZOL_ERR_GENERIC);
}

// Takes out the first element that is not marked and hands over its object. The result tells an
// empty list (false) from a stored null object (true with null), which the pointer alone could
// not.
bool take_first(t_linklist *x, void **object)
{
    ListLock lock(x, LockSide::write);
    // A marked element is out already and only waits for the walk that holds it to end.
    t_llelem *e = x->head;
    while (e && e->marked) e = e->next;
    if (!e) return false;
    *object = e->object;
    e->flags |= ZOL_OBJ_FLAG_REF;  // kept: the caller has it now
    linklist_remove_element(x, e);
    return true;
}

/* The items a removal answers as coming next (linklist_chuckunique_ahead). */
struct Ahead {
    // The caller's array, with space for count pointers; filled grows from 0 and says how many of
    // them were written.
    void **objects;
    int32_t count;
    int32_t filled;
};

// Taken from the back, the items before e come next; else those after it. The element after
// the last one answered is asked for, so the next removal's walk finds it in the cache.
void fill_ahead(t_linklist *x, t_llelem *e, Ahead &ahead)
{
    // A single element is both head and tail and counts as forwards, which leaves nothing to
    // answer. With A B C D and a count of 2, removing D answers C then B and prefetches A, while
    // removing A answers B then C and prefetches D.
    const bool backwards = e == x->tail && e != x->head;
    t_llelem *at = backwards ? e->prev : e->next;
    for (; at && ahead.filled < ahead.count; at = backwards ? at->prev : at->next) {
        if (!at->marked) ahead.objects[ahead.filled++] = at->object;
    }
    if (at) __builtin_prefetch(at);
    // The removal of the furthest one will forget its key: that slot is seldom in the cache.
    if (ahead.filled > 0) linklist_keys_prefetch(x->keys, ahead.objects[ahead.filled - 1]);
}

// Removes one element by object, for the delete and chuck calls. The parameter unique picks which
// look-up finds the element, keep leaves the object to the caller, and ahead, when given, receives
// the neighbours that come next. Answers -1 when the object is not in the list.
t_zol_err remove_object(t_linklist *x, void *object, bool keep, bool unique = false,
                        Ahead *ahead = nullptr)
{
    if (!x) return ZOL_ERR_GENERIC;
    ObjectRelease r{nullptr, FreeBy::none};
    {
        ListLock lock(x, LockSide::write);
        t_llelem *e = unique ? linklist_unique_element_of(x, object)
                             : linklist_first_element_of(x, object);
        if (!e) return ZOL_ERR_GENERIC;
        // Must come before the removal: it starts from the links of e, which are lost once e is
        // detached or freed.
        if (ahead) fill_ahead(x, e, *ahead);
        // The flag is recorded on the element as well as passed to linklist_release_for, so the
        // element itself says that its object is not the list's to free.
        if (keep) e->flags |= ZOL_OBJ_FLAG_REF;
        r = linklist_release_for(x->flags, e, keep);
        linklist_remove_element(x, e);
    }
    linklist_run_release(r);
    return ZOL_ERR_NONE;
}

// The new element is allocated before the lock is taken, so the allocation does not lengthen the
// hold. If existing is not in the list, the unused element is freed after the lock is let go and
// the answer is null, with the list unchanged.
t_llelem *insert_next_to(t_linklist *x, void *object, void *existing, bool after)
{
    if (!x) return nullptr;
    t_llelem *e = linklist_new_element(object);
    if (!e) return nullptr;
    {
        ListLock lock(x, LockSide::write);
        if (t_llelem *at = linklist_element_of(x, existing)) {
            if (after) {
                linklist_attach_after(x, e, at);
            } else {
                linklist_attach_before(x, e, at);
            }
            linklist_count_add(x, 1);
            return e;
        }
    }
    linklist_free_element(e);
    return nullptr;
}

// Relinks the element that is already there instead of making a new one, so pointers to it stay
// valid and the count does not change. Moving an object next to itself is refused.
t_llelem *move_next_to(t_linklist *x, void *object, void *other, bool after)
{
    if (!x || object == other) return nullptr;
    ListLock lock(x, LockSide::write);
    t_llelem *e = linklist_element_of(x, object);
    t_llelem *at = linklist_element_of(x, other);
    // Both look-ups are done before anything is detached, so a missing object on either side
    // leaves the order untouched.
    if (!e || !at) return nullptr;
    linklist_detach(x, e);
    if (after) {
        linklist_attach_after(x, e, at);
    } else {
        linklist_attach_before(x, e, at);
    }
    return e;
}

// Elements not waiting for the sweep, in order; empty when memory is short.
std::vector<t_llelem *> live_elements(t_linklist *x)
{
    std::vector<t_llelem *> all;
    try {
        // Reserving up front lets a shortage of memory show itself before the walk. The caller
        // must hold the lock until it has finished with the pointers, since the elements are not
        // copied.
        all.reserve(static_cast<size_t>(x->count));
        for (t_llelem *e = x->head; e; e = e->next) {
            if (!e->marked) all.push_back(e);
        }
    } catch (const std::bad_alloc &) {
        // A partly filled answer is dropped: linklist_shuffle then works on zero elements and
        // leaves the order as it was, rather than shuffling only the front of the list.
        all.clear();
    }
    return all;
}

// An element's flags describe its object, so they travel with it.
void exchange_objects(t_linklist *x, t_llelem *a, t_llelem *b)
{
    // The elements stay in their places and only their contents change hands, so no links need
    // mending. A caller holding an element pointer will find the other object in it afterwards.
    std::swap(a->object, b->object);
    std::swap(a->flags, b->flags);
    // The key table leads from an object to its element, so after the swap each object must be
    // pointed at its new element. Null objects are given no key, and an element exchanged with
    // itself needs no update, which happens in a shuffle.
    if (x->keys && a != b) {
        if (a->object) linklist_keys_put(x->keys, a->object, a);
        if (b->object) linklist_keys_put(x->keys, b->object, b);
    }
}

// Bottom-up merge sort of a chain linked by next only; returns the new head.
t_llelem *merge_sort(t_llelem *list, t_cmpfn compare)
{
    // Each pass merges neighbouring runs and doubles their length. With 3 1 2 and a comparison for
    // rising order, runs of 1 give 1 3 2 in two merges, then runs of 2 give 1 2 3 in one merge,
    // which ends the sort. No memory is needed, so it cannot fail for want of it.
    for (t_atom_long run_length = 1;; run_length *= 2) {
        t_llelem *left = list;
        t_llelem *tail = nullptr;
        list = nullptr;
        t_atom_long merges = 0;
        while (left) {
            ++merges;
            t_llelem *right = left;
            t_atom_long left_size = 0;
            // Steps right past the left run, counting how many elements that run really has: the
            // last run may be shorter than run_length, or have no partner at all.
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
        // The last element may still point at one that was merged earlier; without this cut the
        // chain could loop.
        if (tail) tail->next = nullptr;
        if (merges <= 1) return list;
    }
}

/* Messages: a message answers a machine word */

void *linklist_objptrflags(t_linklist *x, void *object, t_ptr_int flags) noexcept
{
    // The flags replace the old ones as a whole and are not combined with them. Nothing happens
    // when the object is not in the list, and the message answers null in both cases.
    ListLock lock(x, LockSide::write);
    if (t_llelem *e = linklist_element_of(x, object)) e->flags = static_cast<int32_t>(flags);
    return nullptr;
}

void *linklist_getobjptrflags(t_linklist *x, void *object) noexcept
{
    ListLock lock(x, LockSide::read);
    t_llelem *e = linklist_element_of(x, object);
    // An object that is not in the list answers 0, the same as one whose flags are 0.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(e ? e->flags : 0));
}

void *linklist_isiterating(t_linklist *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(linklist_depth(x)));
}

// "methodall" carries the selector and 7 words; "methodindex" the index, selector and 6.
void *linklist_methodall_message(t_linklist *x, t_symbol *selector, void *p1, void *p2,
                                 void *p3, void *p4, void *p5, void *p6, void *p7) noexcept
{
    // The message form has one word less for arguments than linklist_methodall_imp takes, so the
    // eighth is filled with null.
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
    // Spares the clearing of each new instance. A field added to the list struct must therefore be
    // given its value in make_list, or it starts with whatever the memory held.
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
    // Calls that return nothing are wrapped so that the message still answers a defined word
    // (null). Calls that already return a pointer or a machine word are entered directly.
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
    // Both names lead to the same walk, so there is no difference in behaviour between "funall"
    // and "funallsafe".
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
    // Set last, when all messages are in place, so the pointer never shows a half-built class. A
    // failed class_new leaves it null, and a later call may try again.
    linklist_class = c;
}

void linklist_registerclass(void) noexcept
{
    if (linklist_class) class_register(gensym("nobox"), linklist_class);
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

// Frees the list but leaves its objects alone, whatever the list's flags say. The chain is taken
// off first, so the linklist_clear that runs inside freeobject has no objects left to release.
t_zol_err linklist_chuck(t_linklist *x) noexcept
{
    // -1, not -2, for a null list, as in every list call: the lists' soft failure.
    if (!x) return ZOL_ERR_GENERIC;
    t_llelem *chain;
    {
        // This scope must end before freeobject: the lock usually lies in the list's own block,
        // and letting go of it afterwards would touch freed memory.
        ListLock lock(x, LockSide::write);
        chain = linklist_take_chain(x);
    }
    linklist_free_chain(chain, 0, true);
    freeobject(&x->ob);
    return ZOL_ERR_NONE;
}

/* Adding */

t_atom_long linklist_append(t_linklist *x, void *object) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_llelem *e = linklist_new_element(object);
    if (!e) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::write);
    // Attaching before null means attaching at the end, here and in the other calls that pass null
    // as the place.
    linklist_attach_before(x, e, nullptr);
    return linklist_count_add(x, 1);
}

void linklist_appendunique(t_linklist *x, void *object) noexcept
{
    if (!x) return;
    t_llelem *e = linklist_new_element(object);
    if (!e) return;
    {
        ListLock lock(x, LockSide::write);
        // The search and the attachment share one hold of the lock; otherwise two threads could
        // both miss the object and both add it. The element made beforehand is freed outside the
        // lock when the object is there already.
        if (!linklist_element_of(x, object)) {
            linklist_attach_before(x, e, nullptr);
            linklist_count_add(x, 1);
            return;
        }
    }
    linklist_free_element(e);
}

t_atom_long linklist_insertindex(t_linklist *x, void *object, t_atom_long index) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_llelem *e = linklist_new_element(object);
    if (!e) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::write);
    linklist_count_add(x, 1);
    // An empty list and a negative index both put the object in front. Index 0 on a filled list
    // gets there through the code below, as the walk takes no step.
    if (!x->head || index < 0) {
        linklist_attach_before(x, e, x->head);
        return 0;
    }
    t_llelem *at = x->head;
    t_atom_long reached = 0;
    while (reached < index && at->next) {
        at = at->next;
        ++reached;
    }
    // The walk stops at the last element, so an index past the end becomes an append. With A B C,
    // index 1 stops at B and attaches before it, while index 9 stops at C with reached at 2 and
    // attaches after it.
    if (reached < index) {
        linklist_attach_after(x, e, at);
    } else {
        linklist_attach_before(x, e, at);
    }
    return reached;
}

t_llelem *linklist_insertfirst(t_linklist *x, void *object) noexcept
{
    if (!x) return nullptr;
    t_llelem *e = linklist_new_element(object);
    if (!e) return nullptr;
    ListLock lock(x, LockSide::write);
    linklist_count_add(x, 1);
    linklist_attach_before(x, e, x->head);
    return e;
}

t_atom_long linklist_insert_sorted(t_linklist *x, void *object, t_cmpfn compare) noexcept
{
    if (!x || !compare) return ZOL_ERR_GENERIC;
    t_llelem *e = linklist_new_element(object);
    if (!e) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::write);
    t_atom_long index = 0;
    t_llelem *at = x->head;
    for (; at; at = at->next, ++index) {
        // Places the object before the first one that compare says it should precede, so the list
        // must already be in that order. Among equals, a comparison that answers non-zero for them
        // puts the newcomer first, a strict one puts it last. Null objects are passed over but
        // still counted in the index.
        if (at->object && compare(object, at->object)) break;
    }
    linklist_attach_before(x, e, at);
    linklist_count_add(x, 1);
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
    // The lock covers only the look-up. What comes back is the bare object, with nothing here to
    // stop another thread from removing or freeing it afterwards.
    if (!x) return nullptr;
    ListLock lock(x, LockSide::read);
    t_llelem *e = linklist_element_at(x, index);
    return e ? e->object : nullptr;
}

t_atom_long linklist_getsize(t_linklist *x) noexcept
{
    // No lock: the count is one atomic word, and a locked read would be as stale on return.
    return x ? linklist_load_relaxed(x->count) : 0;
}

t_atom_long linklist_objptr2index(t_linklist *x, void *object) noexcept
{
    // Null is refused outright, so a stored null object cannot be found by its index here.
    if (!x || !object) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::read);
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
    ListLock lock(x, LockSide::read);
    t_llelem *e = linklist_element_of(x, object);
    // An unknown object answers 0 with null in out, just like the last object in the list. Callers
    // cannot tell the two apart from the result; -1 is given only for a null list or a null out.
    if (!e) return ZOL_ERR_NONE;
    t_llelem *found = e->next;
    while (found && found->marked) found = found->next;
    if (found) *out = found->object;
    // Remembers where this step ended, or the starting element when there was nothing further. The
    // store is atomic because readers can share the read side of a read-write lock and may write
    // this field at the same time.
    linklist_store_relaxed(x->lastfound, found ? found : e);
    return ZOL_ERR_NONE;
}

t_atom_long linklist_prev(t_linklist *x, void *object, void **out) noexcept
{
    if (out) *out = nullptr;
    if (!x || !out) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::read);
    t_llelem *e = linklist_element_of(x, object);
    if (!e) return ZOL_ERR_NONE;
    t_llelem *found = e->prev;
    while (found && found->marked) found = found->prev;
    if (found) *out = found->object;
    linklist_store_relaxed(x->lastfound, found ? found : e);
    return ZOL_ERR_NONE;
}

t_atom_long linklist_last(t_linklist *x, void **out) noexcept
{
    if (out) *out = nullptr;
    if (!x || !out) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::read);
    t_llelem *found = x->tail;
    while (found && found->marked) found = found->prev;
    if (found) {
        *out = found->object;
        linklist_store_relaxed(x->lastfound, found);
    }
    // An empty list is no error: it answers 0 and leaves null in out.
    return ZOL_ERR_NONE;
}

t_atom_long linklist_makearray(t_linklist *x, void **array, t_atom_long max) noexcept
{
    if (!x || !array) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::read);
    // An empty list answers -1, not 0, so a caller must not use the result as a length without
    // checking its sign.
    if (!x->count) return ZOL_ERR_GENERIC;
    t_atom_long n = 0;
    for (t_llelem *e = x->head; e && n < max; e = e->next) {
        // Marked elements take no slot, so the array has no gaps. Only the first n slots are
        // written, and max must not exceed the space in the array.
        if (!e->marked) array[n++] = e->object;
    }
    return n;
}

t_atom_long linklist_toatoms(t_linklist *x, t_atom_long max, t_atom *av) noexcept
{
    if (!x || !av) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::read);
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
    ListLock lock(x, LockSide::read);
    t_llelem *previous = nullptr;
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->marked) continue;
        // Neighbours are compared as in linklist_sort, non-zero meaning that the first may stand
        // before the second. A strict comparison answers 0 for equals, so a list with two equal
        // neighbours would count as unsorted.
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

bool linklist_takefirst(t_linklist *x, void **object) noexcept
{
    *object = nullptr;
    // The null test stands here because take_first locks the list at once and has no such test
    // itself.
    return x && take_first(x, object);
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

t_zol_err linklist_chuckunique(t_linklist *x, void *object) noexcept
{
    return remove_object(x, object, true, true);
}

int32_t linklist_chuckunique_ahead(t_linklist *x, void *object, void **ahead,
                                   int32_t count) noexcept
{
    Ahead wanted{ahead, count, 0};
    // An answer of 0 means that the object was removed and none comes next; -1 means that it was
    // not found. With A B C, removing A with a count of 2 fills in B and C and answers 2.
    return remove_object(x, object, true, true, &wanted) == ZOL_ERR_NONE ? wanted.filled : -1;
}

// Gives the list a table from object to element. A second call does nothing. If the table cannot
// be made, the field stays null and the list goes on without it.
void linklist_keyobjects(t_linklist *x) noexcept
{
    if (!x) return;
    ListLock lock(x, LockSide::write);
    if (x->keys) return;
    x->keys = linklist_keys_new();
    if (!x->keys) return;
    // Filled under the same hold of the lock that published the table, so no look-up by another
    // thread can meet it while keys are still missing.
    for (t_llelem *e = x->head; e; e = e->next) {
        if (e->object) linklist_keys_put(x->keys, e->object, e);
    }
}

// Removes by element without any search. The element must belong to this list and still exist, as
// neither is checked here. The object is left to the caller, and the answer is the count after the
// removal.
t_atom_long linklist_chuckptr(t_linklist *x, t_llelem *element) noexcept
{
    if (!x || !element) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::write);
    element->flags |= ZOL_OBJ_FLAG_REF;
    return linklist_remove_element(x, element) ? t_atom_long(x->count)
                                               : t_atom_long(ZOL_ERR_GENERIC);
}

void linklist_prefetchelement(const t_llelem *element, int32_t near) noexcept
{
    if (!element) return;
    // With near 0 the element itself is fetched, otherwise its two neighbours, whose links a
    // removal will write. The second form reads the element, so it pays off only once the first
    // has brought that in. No lock is taken: the element must stay valid through the call.
    if (!near) {
        __builtin_prefetch(element, 1);
        return;
    }
    if (element->next) __builtin_prefetch(element->next, 1);
    if (element->prev) __builtin_prefetch(element->prev, 1);
}

void linklist_clear(t_linklist *x) noexcept
{
    if (!x) return;
    t_llelem *chain = nullptr;
    int32_t listflags = 0;
    std::vector<ObjectRelease> releases;
    {
        ListLock lock(x, LockSide::write);
        listflags = x->flags;
        // With no walk in progress the whole chain can be cut off at once, and its elements and
        // objects freed after the lock is gone.
        if (linklist_depth(x) == 0) {
            chain = linklist_take_chain(x);
        } else {
            // Iterations hold some elements: each removal decides for itself.
            try {
                releases.reserve(static_cast<size_t>(x->count));
            } catch (const std::bad_alloc &) {
                // then each object is released under the lock below
            }
            // The following element is read first, because the removal may free e.
            for (t_llelem *e = x->head, *next; e; e = next) {
                next = e->next;
                const ObjectRelease r = linklist_release_for(listflags, e, false);
                linklist_remove_element(x, e);
                // The reserved capacity is never exceeded, so push_back cannot allocate, and
                // cannot throw, while the lock is held. If the reservation failed, the capacity is
                // 0 and each release runs at once.
                if (releases.size() < releases.capacity()) {
                    releases.push_back(r);
                } else {
                    linklist_run_release(r);
                }
            }
        }
    }
    linklist_free_chain(chain, listflags, false);
    for (const ObjectRelease &r : releases) linklist_run_release(r);
}

t_atom_long linklist_prune(t_linklist *x, t_cmpfn test, void *argument, t_atom_long mode) noexcept
{
    if (!x || !test) return ZOL_ERR_GENERIC;
    t_atom_long removed = 0;
    // The mode decides one thing only: whether the removed objects are left alone or released by
    // the list. The walk goes through linklist_iterate, as the other walks with a callback do, and
    // a non-zero answer from test removes the object.
    linklist_iterate(x, LockSide::write, (mode & ZOL_LINKLIST_PRUNE_CHUCK) != 0, [&](void *object) {
        if (!test(object, argument)) return VisitVerdict::next;
        ++removed;
        return VisitVerdict::remove;
    });
    return removed;
}

/* Reordering */

t_zol_err linklist_substitute(t_linklist *x, void *object, void *replacement) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    ListLock lock(x, LockSide::write);
    t_llelem *e = linklist_element_of(x, object);
    if (!e) return ZOL_ERR_GENERIC;
    if (x->keys) {
        // The old key is dropped before the new one is put. If replacement is the same object, the
        // other order would end with its key missing.
        linklist_keys_drop(x->keys, object, e);
        linklist_keys_put(x->keys, replacement, e);
    }
    // Only the pointer changes: the old object is not released, and the element's flags stay and
    // now apply to the replacement.
    e->object = replacement;
    return ZOL_ERR_NONE;
}

void linklist_swap(t_linklist *x, t_atom_long a, t_atom_long b) noexcept
{
    if (!x || a < 0 || b < 0) return;
    ListLock lock(x, LockSide::write);
    t_llelem *first = nullptr;
    t_llelem *second = nullptr;
    t_atom_long index = 0;
    // One walk finds both places and stops when it has them. Equal indexes set both pointers to
    // the same element and the exchange changes nothing; an index past the end leaves one of them
    // null, and the list stays as it is.
    for (t_llelem *e = x->head; e && !(first && second); e = e->next, ++index) {
        if (index == a) first = e;
        if (index == b) second = e;
    }
    if (!first || !second || first->marked || second->marked) return;
    exchange_objects(x, first, second);
}

void linklist_reverse(t_linklist *x) noexcept
{
    if (!x) return;
    ListLock lock(x, LockSide::write);
    // After the swap, prev holds what was next, so stepping through prev still moves towards the
    // old tail.
    for (t_llelem *e = x->head; e; e = e->prev) std::swap(e->next, e->prev);
    std::swap(x->head, x->tail);
}

void linklist_rotate(t_linklist *x, t_atom_long n) noexcept
{
    if (!x) return;
    ListLock lock(x, LockSide::write);
    if (x->count < 2) return;
    // The remainder drops full turns and keeps the sign of n. With four objects, 5 becomes 1 and A
    // B C D turns into D A B C; -1 moves the head to the end and gives B C D A. The early return
    // above also keeps the count from being 0 here.
    t_atom_long steps = n % x->count;
    for (; steps > 0; --steps) {
        t_llelem *e = x->tail;
        linklist_detach(x, e);
        linklist_attach_before(x, e, x->head);
    }
    for (; steps < 0; ++steps) {
        t_llelem *e = x->head;
        linklist_detach(x, e);
        linklist_attach_before(x, e, nullptr);
    }
}

void linklist_shuffle(t_linklist *x) noexcept
{
    if (!x) return;
    ListLock lock(x, LockSide::write);
    std::vector<t_llelem *> all = live_elements(x);
    const auto n = static_cast<int32_t>(all.size());
    // Objects are exchanged between elements instead of relinking them, so head, tail and links
    // stay as they are. With no elements the loop does not run, and the remainder by 0 is never
    // taken.
    for (int32_t i = 0; i < n; ++i) exchange_objects(x, all[i], all[rerand() % n]);
}

void linklist_sort(t_linklist *x, t_cmpfn compare) noexcept
{
    if (!x || !compare) return;
    ListLock lock(x, LockSide::write);
    if (!x->head) return;
    // Marked elements carry no object to compare: they wait at the end for the sweep.
    t_llelem *sorted = nullptr;
    t_llelem *sorted_tail = nullptr;
    t_llelem *marked = nullptr;
    t_llelem *marked_tail = nullptr;
    // Splits the chain into two, linked by next alone, each keeping its order. The references pick
    // which head and tail the element is added to.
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
        // merge_sort answers only the new head, so the end has to be searched for before the
        // marked elements can be hung on.
        sorted_tail = sorted;
        while (sorted_tail->next) sorted_tail = sorted_tail->next;
        sorted_tail->next = marked;
    } else {
        sorted = marked;
    }
    // The sort kept up only the next links; this walk rebuilds every prev and finishes on the new
    // tail.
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
    ListLock lock(x, LockSide::read);
    t_atom_long index = 0;
    for (t_llelem *e = x->head; e; e = e->next, ++index) {
        // The test runs with the lock held, so it must not change this list. Elements with a null
        // object are not tested but still count in the index.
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
    ListLock lock(x, LockSide::read);
    for (t_llelem *e = x->head; e; e = e->next) {
        if (!e->object || !test(e->object, argument)) continue;
        // The list of results is made at the first match, so out stays null when nothing matches,
        // and also when that list cannot be made. The caller has to free it.
        if (!*out && !(*out = linklist_new())) return;
        linklist_append(*out, e->object);  // the new list is ours alone: no order to keep
    }
}

// A ready-made test for linklist_findfirst and linklist_findall: with an object as the argument,
// it picks the elements that hold that very pointer. The contents are not compared.
int32_t linklist_match(void *a, void *b) noexcept
{
    return a == b ? 1 : 0;
}

/* Iterating */

t_zol_err linklist_funall(t_linklist *x, method fun, void *argument) noexcept
{
    if (!x || !fun) return ZOL_ERR_GENERIC;
    linklist_iterate(x, LockSide::read, false, [&](void *object) {
        fun(object, argument);
        return VisitVerdict::next;
    });
    return ZOL_ERR_NONE;
}

t_atom_long linklist_funall_break(t_linklist *x, method fun, void *argument) noexcept
{
    if (!x || !fun) return ZOL_ERR_GENERIC;
    const bool stopped = linklist_iterate(x, LockSide::read, false, [&](void *object) {
        return fun(object, argument) ? VisitVerdict::stop : VisitVerdict::next;
    });
    // 1 when fun answered non-zero and so ended the walk, 0 when the walk reached the end, -1 for
    // a null list or function.
    return stopped ? 1 : 0;
}

void *linklist_funindex(t_linklist *x, t_atom_long index, method fun, void *argument) noexcept
{
    if (!x || !fun) return nullptr;
    void *object = linklist_getindex(x, index);
    // The lock is free again by now, so fun may change the list. Null comes back for a missing
    // index as well as when fun itself answers null.
    return object ? fun(object, argument) : nullptr;
}

// Callers pass only the words they use; the rest are read from the caller's argument area
// and never used. That read is kept from the address checker, which would report it.
ZOL_READS_FIXED_VARARGS
void linklist_methodall(t_linklist *x, t_symbol *selector, ...) noexcept
{
    va_list args;
    va_start(args, selector);
    // All of these words are read as pointers, so callers must pass pointer-sized values; a plain
    // int would leave part of the word undefined. The array needs at least eight slots, as p[0] to
    // p[7] are passed on.
    void *p[OBJECT_CALL_ARGUMENTS];
    for (void *&word : p) word = va_arg(args, void *);
    va_end(args);
    linklist_methodall_imp(x, selector, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

void linklist_methodall_imp(t_linklist *x, t_symbol *selector, void *p1, void *p2, void *p3,
                            void *p4, void *p5, void *p6, void *p7, void *p8) noexcept
{
    if (!x || !selector) return;
    // These flags say that the elements hold plain data or memory, which cannot receive a message,
    // so the whole list is skipped.
    if (linklist_getflags(x) & (ZOL_OBJ_FLAG_DATA | ZOL_OBJ_FLAG_MEMORY)) return;
    linklist_iterate(x, LockSide::read, false, [&](void *object) {
        // Checked for each object at its turn, since an earlier message in the same walk may have
        // freed a later object. The answers to the messages are dropped.
        if (liveobject_check(object)) {
            object_method_imp(object, selector, p1, p2, p3, p4, p5, p6, p7, p8);
        }
        return VisitVerdict::next;
    });
}

// Callers pass only the words they use; the rest are read from the caller's argument area
// and never used. That read is kept from the address checker, which would report it.
ZOL_READS_FIXED_VARARGS
void *linklist_methodindex(t_linklist *x, t_atom_long index, t_symbol *selector, ...) noexcept
{
    va_list args;
    va_start(args, selector);
    void *p[OBJECT_CALL_ARGUMENTS];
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
    // Fetched under the lock but sent the message after it is released, so the object's method may
    // use the list.
    void *object = linklist_getindex(x, index);
    if (!liveobject_check(object)) return nullptr;  // never follow what is not an object
    return object_method_imp(object, selector, p1, p2, p3, p4, p5, p6, p7, p8);
}

/* Settings */

void linklist_readonly(t_linklist *x, int32_t readonly) noexcept
{
    if (!x) return;
    {
        ListLock lock(x, LockSide::write);
        linklist_store_relaxed(x->readonly, readonly);
    }
    // Other threads may look at the lock pointer while this call fills it in, so it is read and
    // set atomically. Switching read-only on, or finding a lock already there, needs nothing more;
    // an existing lock is kept for later.
    std::atomic_ref<void *> lock(x->lock);
    if (readonly || lock.load(std::memory_order_acquire)) return;
    void *made = linklist_newlock(x->lockkind);
    // Release pairs with the acquire in linklist_take_side(): a thread that sees the lock sees
    // it made. Two racing switches keep the first lock made.
    void *expected = nullptr;
    if (made && !lock.compare_exchange_strong(expected, made, std::memory_order_release,
                                              std::memory_order_relaxed)) {
        // Reached when another thread put its lock in first: the one made here was never visible
        // to others and is freed.
        linklist_freelock(x->lockkind, made);
    }
}

void linklist_flags(t_linklist *x, int32_t flags) noexcept
{
    if (!x) return;
    ListLock lock(x, LockSide::write);
    // Replaces all the flags at once. Removals read them when they happen, so a change also
    // governs objects that were added earlier.
    x->flags = flags;
}

int32_t linklist_getflags(t_linklist *x) noexcept
{
    if (!x) return 0;
    ListLock lock(x, LockSide::read);
    return x->flags;
}
