// SPDX-License-Identifier: GPL-3.0-or-later
/* Object allocation and life cycle. An object is one kernel block: the header (message-list
   pointer and magic; full headers add the first inlet and outlet), then the class's own fields,
   cleared. Every object made here is entered in the live-object registry and leaves it only when
   its memory goes back, so the kernel never follows a pointer to freed or foreign memory.
   freeobject runs its steps in a fixed order: the release check, "willfree" to attached clients,
   unregistration, the destructors up the class chain, the per-object table, the scheduler the
   object owns, then the block itself. A box holds its scheduler's tick lock from before
   unregistration until its per-object table is gone. */
#include "kernel/object/objects/object_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/freeing_marks.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/made_objects.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"

namespace {

constexpr t_ptr_size short_header_size = 2 * sizeof(void *);  // message list and magic

// Read on every object made: initial-exec keeps it a plain offset from the thread pointer.
__attribute__((tls_model("initial-exec"))) thread_local constinit t_class *constructing = nullptr;

bool is_ancestor(t_class *ancestor, t_class *c)
{
    for (t_class *up = c ? c->c_superclass : nullptr; up; up = up->c_superclass) {
        if (up == ancestor) return true;
    }
    return false;
}

void run_destructors(t_object *x, t_class *c)
{
    for (t_class *up = c; up; up = up->c_superclass) {
        if (up->c_freefun) up->c_freefun(x);
    }
}

}  // namespace

t_atom_long object_freeing_count(void) noexcept
{
    return static_cast<t_atom_long>(freeing_count_total());
}

void *object_alloc(t_class *c) noexcept
{
    return object_alloc_extra(c, 0, nullptr);
}

namespace {

// A class that has made this many objects is likely to make many more, and to have them
// walked in bulk (a scheduler's clocks, ten thousand metros and their outlets): from then on
// its objects come from an arena of its own, side by side, so such a walk streams through
// memory instead of skipping over other classes' objects of the same size.
constexpr uint32_t class_arena_after = 256;

// Counts one more object made by c; the one that reaches the count gives c its arena.
[[gnu::noinline]] void count_made(t_class *c)
{
    std::atomic_ref<uint32_t> made(c->c_made);
    if (made.fetch_add(1, std::memory_order_relaxed) + 1 < class_arena_after) return;
    // One thread makes the arena (-2 while it does); the others meanwhile use the size classes.
    int32_t expected = 0;
    std::atomic_ref<int32_t> arena(c->c_arena);
    if (!arena.compare_exchange_strong(expected, -2, std::memory_order_relaxed)) return;
    int32_t made_arena = objectheap_enabled() ? objectheap_arena_new(c->c_size) : 0;
    arena.store(made_arena > 0 ? made_arena : -1, std::memory_order_release);
}

void *allocate_for(t_class *c, size_t extra)
{
    const int32_t arena = std::atomic_ref<int32_t>(c->c_arena).load(std::memory_order_acquire);
    if (arena > 0 && extra == 0) [[likely]] return liveobject_allocate_in(c->c_size, arena);
    if (arena == 0) count_made(c);
    return liveobject_allocate(c->c_size + extra);
}

}  // namespace

void *object_alloc_extra(t_class *c, size_t extra, void **room) noexcept
{
    if (room) *room = nullptr;
    if (!c) return nullptr;
    bool redirected = false;
    if (constructing && is_ancestor(c, constructing)) {
        c = constructing;  // a superclass constructor makes an instance of the subclass
        constructing = nullptr;
        redirected = true;
    }
    if (c->c_size == 0) return nullptr;
    t_ptr_size header_size = c->c_tiny ? short_header_size : sizeof(t_object);
    if (c->c_size < header_size) return nullptr;
    auto *x = static_cast<t_object *>(allocate_for(c, extra));
    if (!x) return nullptr;
    MadeObjects::note_made(x);
    if (room) *room = reinterpret_cast<char *>(x) + c->c_size;
    x->o_messlist = c->c_messlist + 1;
    // Atomic: liveness checks on other threads read the magic without a lock.
    std::atomic_ref<t_ptr_int>(x->o_magic).store(ZOL_OBJECT_MAGIC, std::memory_order_relaxed);
    if (!c->c_tiny) {
        x->o_inlet = nullptr;
        x->o_outlet = nullptr;
    }
    if (!(c->c_flags & ZOL_CLASS_FLAG_NOCLEAR) || redirected)
        std::memset(reinterpret_cast<char *>(x) + header_size, 0, c->c_size - header_size);

    if (!obex_started()) {
        cpost("trying to do this too early\n");
        return x;
    }
    if (c->c_obexoffset > 0 && !c->c_obexlazy) obex_enforce(x);
    if ((c->c_flags & ZOL_CLASS_FLAG_BOX) && (c->c_tiny == 0)) {
        static t_symbol *const fresh = gensym("##fresh_#B##");
        static t_symbol *const patcher_key = gensym("#P");
        static t_symbol *const box_key = gensym("#B");
        // x was just made: the stores need not check it.
        if (t_object *patcher = patcher_key->s_thing) obex_store(x, patcher_key, patcher, 0);
        if (fresh->s_thing && !(c->c_flags & ZOL_CLASS_FLAG_UI)) {
            if (t_object *box = box_key->s_thing) obex_store(x, box_key, box, 0);
        }
        fresh->s_thing = nullptr;  // only the first box-class object takes the fresh box
    }
    return x;
}

// A step every object needs goes into object_free_unseen too: parsed documents free their
// unseen nodes there.
void freeobject(t_object *x) noexcept
{
    const LiveObjectPlace place = liveobject_check_place(x);
    if (!place.where) {
        post_bug_formatted("freeobject: %lx: bad object", static_cast<unsigned long>(
                                                              reinterpret_cast<uintptr_t>(x)));
        return;
    }
    t_class *c = object_class(x);
    bool full_header = c && !c->c_tiny;
    bool box = full_header && (c->c_flags & ZOL_CLASS_FLAG_BOX);
    t_critical tick_lock = nullptr;
    t_scheduler *owned = nullptr;
    std::atomic<int64_t> *counted = nullptr;
    // Retain counts, clients, names and an owned scheduler all live in the per-object table:
    // an object without one (most are) skips those steps. Only obex_free takes the table away,
    // so one look-up answers for all steps up to the destructors.
    if (full_header) {
        const bool attached = obex_word(x) != nullptr;
        if (attached && registry_release_absorbs(x)) return;  // still retained: lives on
        static t_symbol *const willfree = gensym("willfree");
        if (attached) object_notify_live(x, willfree, nullptr);
        // No tick of the box's scheduler runs its clocks while the box goes away.
        if (box) {
            tick_lock = scheduler_ticklockof_live(x);
            critical_enter(tick_lock);
        }
        counted = freeing_count_enter();
        if (attached && registry_unregister_live(x) != ZOL_ERR_NONE) {  // others keep it
            freeing_count_leave(counted);
            if (box) critical_exit(tick_lock);
            return;
        }
    }
    const int32_t freeing_mark = freeing_mark_add(x);
    run_destructors(x, c);
    // Read again: a destructor may have made the table.
    t_hashtab *obex = obex_word(x);
    if (t_obex_record *record = full_header && obex ? obex_table_record(obex) : nullptr) {
        // Queues and clocks set the flags atomically from any thread, without the registry lock.
        std::atomic_ref<uint32_t> flags(record->flags);
        if (flags.load(std::memory_order_acquire) & OBEX_FLAG_SCHEDULED) scheduler_purgeobject(x);
        if (flags.load(std::memory_order_acquire) & OBEX_FLAG_DEFERRED) qelem_purgeowner(x);
        owned = scheduler_ownedby_live(x);  // before the table goes
    }
    // A short-header class with an obex in the instance frees it here too.
    if (obex) obex_free_table(x, obex);
    if (full_header) {
        freeing_count_leave(counted);
        if (box) critical_exit(tick_lock);
        if (owned) object_free(owned);
        // Outlets, then inlets: the destructors could still use them.
        if (x->o_outlet) outlet_freeall(x);
        if (x->o_inlet) inlet_freeall(x);
        eventcontext_forget(x);
    }
    // Cords straight into it, from outlets of objects that live on, go with it.
    outlet_cutincoming(x);
    static t_symbol *const bound = gensym("#X");
    if (bound->s_thing == x) bound->s_thing = nullptr;
    freeing_mark_remove(x, freeing_mark);
    std::atomic_ref<t_ptr_int>(x->o_magic).store(0, std::memory_order_relaxed);
    MadeObjects::note_freed(x);
    liveobject_release_checked(x, place);
}

t_zol_err object_free(void *x) noexcept
{
    if (!x || !static_cast<t_object *>(x)->o_messlist) return ZOL_ERR_INVALID_PTR;
    freeobject(static_cast<t_object *>(x));
    return ZOL_ERR_NONE;
}

int32_t object_isnogood(void *x) noexcept
{
    return liveobject_check(x) ? 0 : 1;
}

t_class *object_class(void *x) noexcept
{
    return object_class_of(static_cast<t_object *>(x));
}

t_symbol *object_classname(void *x) noexcept
{
    t_class *c = object_class(x);
    return c && c->c_sym ? c->c_sym : gensym("");
}

int32_t object_classname_compare(void *x, t_symbol *name) noexcept
{
    return name && object_classname(x) == name ? 1 : 0;
}

void object_zero(void *) noexcept
{
}

void *object_new_imp(t_symbol *name_space, t_symbol *classname, void *p1, void *p2, void *p3,
                     void *p4, void *p5, void *p6, void *p7, void *p8) noexcept
{
    t_class *c = class_findbyname(name_space, classname);
    if (!c || !c->c_newmess || !c->c_newmess->m_fun) return nullptr;
    void *const words[OBJECT_CALL_WORDS] = {p1, p2, p3, p4, p5, p6, p7, p8, nullptr};
    return object_call_words(c->c_newmess->m_fun, words);
}

ZOL_READS_FIXED_VARARGS
void *object_new(t_symbol *name_space, t_symbol *classname, ...) noexcept
{
    void *words[OBJECT_CALL_ARGUMENTS];
    va_list args;
    va_start(args, classname);
    for (void *&word : words) word = va_arg(args, void *);
    va_end(args);
    return object_new_imp(name_space, classname, words[0], words[1], words[2], words[3],
                          words[4], words[5], words[6], words[7]);
}

ZOL_READS_FIXED_VARARGS
void *class_super_construct(t_class *c, ...) noexcept
{
    if (!c || !c->c_superclass) return nullptr;
    t_class *saved = constructing;
    if (!constructing || constructing->c_superclass != c) constructing = c;
    t_class *superclass = c->c_superclass;
    t_symbol *name_space = class_namespace(superclass);
    t_class *found = class_findbyname(*name_space->s_name ? name_space : nullptr,
                                      superclass->c_sym);
    if (!found) found = superclass;
    void *words[OBJECT_CALL_WORDS] = {};
    va_list args;
    va_start(args, c);
    for (int i = 0; i < OBJECT_CALL_ARGUMENTS; ++i) words[i] = va_arg(args, void *);
    va_end(args);
    void *result = nullptr;
    if (found->c_newmess && found->c_newmess->m_fun)
        result = object_call_words(found->c_newmess->m_fun, words);
    constructing = saved;
    return result;
}
