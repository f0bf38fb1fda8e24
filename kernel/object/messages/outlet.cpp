// SPDX-License-Identifier: GPL-3.0-or-later
/* Making, connecting and cutting outlets. An outlet is a short-header object chained from its
   owner; it keeps its connections as dll nodes, newest at the head. A typed outlet caches each
   receiver's method when the cord is made, and an outlet serving one such cord keeps it in its
   lone cord word for the hop (outlet_record_internal.h). Connections change under the tick
   lock of the owner's scheduler (the global critical region for the main scheduler), through
   relays where an inlet stands for the outlets feeding it; a fan-out's cords are ordered by
   where their destinations sit. Sending lives in outlet_send.cpp. */
#include "kernel/object/messages/outlet_internal.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "kernel/data/containers/kept_answers_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/hooks/document_hooks.h"
#include "kernel/object/messages/incoming_cords.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/messages/outlet_record_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "kernel/object/messages/trace_internal.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

using namespace outlet_record;

namespace {

constexpr int relay_depth_max = 32;      // relays of relays, beyond any real patch
constexpr int toppatcher_walk_max = 64;  // cords followed to find a patcher

using CheckinMethod = void *(*)(void *, t_symbol *);
using UserconnectMethod = void *(*)(void *, t_outlet *);

t_class *outlets = nullptr;  // written once, under the once flag, on the main thread
std::once_flag outlets_once;

void outlet_free(t_outlet *x) noexcept;
void forget_sort_positions(const t_outlet *x) noexcept;

}  // namespace

std::atomic<uint64_t> delivery_edition_count{1};  // 0 is never an edition

namespace outlet_record {

constinit Names names_made = {};
std::atomic<bool> names_ready{false};

void outlet_classinit()
{
    std::call_once(outlets_once, [] {
        names_made = {gensym("bang"),     gensym("int"),      gensym("float"),
                      gensym("list"),     gensym("anything"), gensym("checkin"),
                      gensym("#P"),       gensym("jpatcher"), gensym("monitor")};
        names_ready.store(true, std::memory_order_release);
        t_class *c = class_new("outlet", nullptr, reinterpret_cast<method>(outlet_free),
                               sizeof(t_outlet), nullptr, 0);
        if (!c) return;
        c->c_tiny = 1;
        class_addmethod(c, reinterpret_cast<method>(outlet_bang), "bang", 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_list), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_anything), "anything", ZOL_ARG_GIMME,
                        0);
        class_register(gensym("nobox"), c);
        outlets = c;
    });
}

/* Cords change under the tick lock, but a send from another thread may read meanwhile: the
   word goes 0 before the method and receiver change and is published after them, and a reader
   trusts them only when it finds the same word before and after reading them. Monitors show in
   the send path's watch word instead. The method and receiver kept beside the word may be
   those past an inlet (inlet_direct): the inlet refreshes its feeding outlets when that
   changes. */
void refresh_lone(t_outlet *x)
{
    const Names &n = names_made;
    const uintptr_t kind = x->type == nullptr        ? 0
                           : x->type == n.bang       ? OUTLET_KIND_BANG
                           : x->type == n.integer    ? OUTLET_KIND_INT
                           : x->type == n.real       ? OUTLET_KIND_FLOAT
                                                     : 0;
    t_dll *node = x->connections;
    const auto at = reinterpret_cast<uintptr_t>(node);
    uintptr_t lone = node || (x->flags & OUTLET_FLAG_DISABLED) ? 0 : OUTLET_LONE_NONE;
    if (kind && node && !node->next && node->fun && !(x->flags & OUTLET_FLAG_DISABLED) &&
        !(at & OUTLET_KIND_MASK)) {
        lone = at | kind;
    }
    delivery_edition_bump();
    std::atomic_ref<uintptr_t> word(x->lone);
    word.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    if (lone & OUTLET_KIND_MASK) {
        // A cord into an inlet that need not dispatch leads past it (inlet_direct).
        t_object *receiver = node->receiver;
        method fun = inlet_direct(receiver, node->fun, x->type, &receiver);
        if (!fun) {
            fun = node->fun;
            receiver = node->receiver;
        }
        std::atomic_ref<method>(x->lone_fun).store(fun, std::memory_order_relaxed);
        std::atomic_ref<t_object *>(x->lone_receiver).store(receiver, std::memory_order_relaxed);
    }
    word.store(lone, std::memory_order_release);
}

}  // namespace outlet_record

namespace {

t_outlet *outlet_make(void *owner, t_symbol *type)
{
    if (owner && !liveobject_check(owner)) return nullptr;
    t_class *c = owner ? object_class(owner) : nullptr;
    if (owner && (!c || c->c_tiny)) return nullptr;
    outlet_classinit();
    auto *x = outlets ? static_cast<t_outlet *>(object_alloc(outlets)) : nullptr;
    if (!x) return nullptr;
    x->owner = static_cast<t_object *>(owner);
    x->type = type;
    refresh_lone(x);
    return x;
}

t_dll *find_node(t_outlet *x, void *receiver)
{
    for (t_dll *node = x->connections; node; node = node->next) {
        if (node->receiver == receiver) return node;
    }
    return nullptr;
}

// Before a node of x's goes: no send may find it as the lone cord from now on.
void drop_lone(t_outlet *x)
{
    delivery_edition_bump();
    std::atomic_ref<uintptr_t>(x->lone).store(0, std::memory_order_release);
}

// Unlinks one of x's nodes and frees it, or, while this thread is inside a send that may
// still step onto it, keeps it until the outermost send ends.
void unlink_node(t_outlet *x, t_dll *node)
{
    if (!node) return;
    drop_lone(x);
    forget_sort_positions(x);
    if (std::atomic_ref<uint32_t>(node->flags).load(std::memory_order_relaxed) &
        DLL_FLAG_INCOMING)
        incoming_cords_forget(node->receiver, x);
    sendstate *state = &sendstate_thread;
    if (state->busy) {
        dll_retire(&x->connections, node, &state->retired);
    } else {
        dll_remove(&x->connections, node);
    }
    refresh_lone(x);
}

/* Connecting */

using Step = int32_t (*)(t_outlet *, t_object *, bool warn);

t_symbol *class_of_receiver(t_object *receiver)
{
    t_object *owner = inlet_owner(receiver);
    t_object *named = owner ? owner : receiver;
    t_class *c = liveobject_check(named) ? object_class(named) : nullptr;
    return c && c->c_sym ? c->c_sym : gensym("");
}

/* This thread's recent answers to what a cord of an outlet type caches for a receiver of a
   class: the typed method, nullfn when the class takes the type through another method, or
   null when it refuses it. Kept only for classes whose objects all answer alike and that have
   no checkin method, whose answer no code of theirs decides. */
__attribute__((tls_model("initial-exec"))) thread_local constinit KeptAnswer<t_class, method>
    kept_cords[64] = {};

// The method a cord of the given type caches for receiver, which has no checkin method, or
// null when receiver takes no such messages.
method cord_method(t_object *receiver, t_symbol *type)
{
    if (method typed = zgetfn(receiver, type)) return typed;
    const Names &n = names_made;
    bool takes = zgetfn(receiver, n.anything) != nullptr;
    if (!takes && (type == n.list || type == n.real || type == n.integer))
        takes = zgetfn(receiver, n.integer) || zgetfn(receiver, n.real);
    return takes ? reinterpret_cast<method>(nullfn) : nullptr;
}

/* Whether receiver may take x's cords (0) or not (1). When it may and its class decided it
   without running any of its code (it has no checkin method), *fun is set to the method a
   cord from x caches, so the cord need not look it up again; else *fun stays null. */
int32_t check_receiver(t_outlet *x, t_object *receiver, bool warn, method *fun)
{
    if (!receiver) return 1;
    if (find_node(x, receiver)) {
        if (warn) object_warn(receiver, "outlet_add: already in table");
        return 1;
    }
    if (!x->type) return 0;
    if (!liveobject_check(receiver)) return 1;
    // Cords are made by the thousand between a few classes: ask this thread's answers first.
    t_class *c = object_class_of(receiver);
    const bool alike = c && !(c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS);
    const uint64_t edition = class_methods_edition();  // before the look-up it covers
    if (alike) {
        if (const auto *kept = kept_answer_find(kept_cords, c, x->type, edition)) {
            *fun = kept->answer;
            return kept->answer ? 0 : 1;
        }
    }
    const Names &n = names();
    // An absent method comes back as method_false (or, through a decorator, nullfn), either of
    // which would accept every type.
    method checkin = object_getmethod_kept(receiver, n.checkin);
    if (checkin && checkin != reinterpret_cast<method>(method_false) &&
        checkin != reinterpret_cast<method>(nullfn)) {
        if (!reinterpret_cast<CheckinMethod>(checkin)(receiver, x->type)) return 0;
        if (warn) {
            t_symbol *from = x->owner ? object_classname(x->owner) : gensym("");
            object_error(x->owner, "can't connect (%s) to (%s)", from->s_name,
                         class_of_receiver(receiver)->s_name);
            post("(doesn't match \"%s\")", x->type->s_name);
        }
        return 1;
    }
    const method answer = cord_method(receiver, x->type);
    if (alike && !class_decorator(c)) kept_answer_keep(kept_cords, c, x->type, edition, answer);
    *fun = answer;
    return answer ? 0 : 1;
}

int32_t check_step(t_outlet *x, t_object *receiver, bool warn)
{
    method unused = nullptr;
    return check_receiver(x, receiver, warn, &unused);
}

// The steps for a receiver already known to be an inlet or not. fun: the method the cord
// caches when already known, else null.
int32_t add_connection(t_outlet *x, t_object *receiver, bool to_inlet, method fun = nullptr)
{
    t_dll *node = dll_new(x->connections);
    if (!node) return 1;
    node->receiver = receiver;
    node->fun = !x->type ? nullptr : fun ? fun : egetfn(receiver, x->type);
    // An inlet keeps its own sources; any other receiver has its cords noted, to be cut when
    // it is freed.
    if (!to_inlet && incoming_cords_note(receiver, x))
        std::atomic_ref<uint32_t>(node->flags).fetch_or(DLL_FLAG_INCOMING);
    x->connections = node;
    refresh_lone(x);
    if (to_inlet) inlet_notecord(reinterpret_cast<t_inlet *>(receiver), x, node, 0);
    return 0;
}

int32_t remove_connection(t_outlet *x, t_object *receiver, bool to_inlet)
{
    t_dll *node = find_node(x, receiver);
    if (!node) {
        post_bug_formatted("outlet_rm: wasn't in table");
        return 0;
    }
    if (to_inlet) inlet_notecord(reinterpret_cast<t_inlet *>(receiver), x, node, 1);
    unlink_node(x, node);
    return 0;
}

int32_t add_step(t_outlet *x, t_object *receiver, bool)
{
    return add_connection(x, receiver, inlet_is(receiver) != 0);
}

int32_t remove_step(t_outlet *x, t_object *receiver, bool)
{
    return remove_connection(x, receiver, inlet_is(receiver) != 0);
}

// Applies step to every real pair behind a possibly relayed (outlet, receiver) pair.
int32_t chainapply(t_outlet *x, t_object *receiver, Step step, bool warn, int depth = 0)
{
    if (!outlet_is(x) || depth > relay_depth_max) {
        post_bug_formatted("chainapply");
        return 1;
    }
    if (x->flags & OUTLET_FLAG_RELAY) {
        if (receiver == reinterpret_cast<t_object *>(x->partner)) {
            error("outlet loop");
            return 1;
        }
        for (t_dll *source = inlet_sources(x->partner); source; source = source->next) {
            auto *feeding = reinterpret_cast<t_outlet *>(source->fun);
            if (chainapply(feeding, receiver, step, warn, depth + 1)) return 1;
        }
        return 0;
    }
    if (inlet_isrelay(receiver)) {
        auto *relayed = reinterpret_cast<t_outlet *>(inlet_receiver(
            reinterpret_cast<t_inlet *>(receiver)));
        if (!outlet_is(relayed)) return 0;
        for (t_dll *node = relayed->connections; node; node = node->next) {
            if (chainapply(x, node->receiver, step, warn, depth + 1)) return 1;
        }
        return 0;
    }
    return step(x, receiver, warn);
}

void outlet_free(t_outlet *x) noexcept
{
    outlet_eventprobe_release(x->probe_record);
    x->probe_record = nullptr;
    if (x->lent_depth) {  // freed during a grab: the borrowed cords stay with their lender
        x->connections = x->own_connections;
        x->type = x->own_type;
        x->lent_depth = 0;
    }
    while (t_dll *head = x->connections) {
        outlet_rm(x, head->receiver);
        if (x->connections == head) unlink_node(x, head);  // never stuck
    }
    refresh_lone(x);
    forget_sort_positions(x);
    if (t_object *owner = x->owner) {
        bool found = false;
        for (t_outlet **link = &owner->o_outlet; *link; link = &(*link)->next) {
            if (*link == x) {
                *link = x->next;
                found = true;
                break;
            }
        }
        if (!found)
            post_bug_formatted("outlet: %s: didn't find it", object_classname(owner)->s_name);
    }
}

}  // namespace

/* Internal calls */

int32_t outlet_is(void *x) noexcept
{
    if (!outlets || !liveobject_check(x)) return 0;
    return object_class_of(static_cast<t_object *>(x)) == outlets ? 1 : 0;
}

t_object *outlet_owner(t_outlet *x) noexcept
{
    return outlet_is(x) ? x->owner : nullptr;
}

void outlet_refresh(t_outlet *x) noexcept
{
    if (outlet_is(x)) refresh_lone(x);
}

void **outlet_proberecord(t_outlet *x) noexcept
{
    return &x->probe_record;
}

bool outlet_hasconnections(t_outlet *x) noexcept
{
    return x->connections != nullptr;
}

void outlet_setrelay(t_outlet *x, t_inlet *partner) noexcept
{
    if (!x) return;
    x->partner = partner;
    x->flags = static_cast<uint8_t>(partner ? (x->flags | OUTLET_FLAG_RELAY)
                                            : (x->flags & ~OUTLET_FLAG_RELAY));
}

t_inlet *outlet_getrelay(t_outlet *x) noexcept
{
    return x && (x->flags & OUTLET_FLAG_RELAY) ? x->partner : nullptr;
}

void outlet_freeall(t_object *x) noexcept
{
    t_class *c = object_class(x);
    if (!c || c->c_tiny) return;
    while (t_outlet *first = x->o_outlet) {
        t_outlet *next = first->next;
        freeobject(reinterpret_cast<t_object *>(first));  // unlinks itself
        if (x->o_outlet == first) x->o_outlet = next;
    }
}

t_object *outlet_toppatcher(t_object *owner) noexcept
{
    const Names &n = names();
    for (int i = 0; owner && i < toppatcher_walk_max; ++i) {
        if (!liveobject_check(owner)) return nullptr;
        t_object *patcher = nullptr;
        if (object_obex_lookup(owner, n.patcher_key, &patcher) == ZOL_ERR_NONE && patcher)
            return document_hooks.jpatcher_get_toppatcher(patcher);
        if (object_classname(owner) == n.jpatcher)
            return document_hooks.jpatcher_get_toppatcher(owner);
        t_class *c = object_class(owner);
        if (!c || c->c_tiny || !owner->o_outlet || !owner->o_outlet->connections) return nullptr;
        t_object *receiver = owner->o_outlet->connections->receiver;
        if (t_object *inlet_holder = inlet_owner(receiver)) {
            owner = inlet_holder;
        } else if (outlet_is(receiver)) {
            owner = reinterpret_cast<t_outlet *>(receiver)->owner;
        } else {
            owner = receiver;
        }
    }
    return nullptr;
}

/* Creation and layout */

t_outlet *outlet_new_imp(void *owner, t_symbol *type) noexcept
{
    t_outlet *x = outlet_make(owner, type);
    if (x && x->owner) {
        x->next = x->owner->o_outlet;
        x->owner->o_outlet = x;
    }
    return x;
}

t_outlet *outlet_new(void *owner, const char *type) noexcept
{
    return outlet_new_imp(owner, type ? gensym(type) : nullptr);
}

t_outlet *outlet_append(void *owner, void *, t_symbol *type) noexcept
{
    t_outlet *x = outlet_make(owner, type);
    if (x && x->owner) {
        t_outlet **link = &x->owner->o_outlet;
        while (*link) link = &(*link)->next;
        *link = x;
    }
    return x;
}

t_outlet *outlet_insert_after(void *owner, void *, t_symbol *type, t_outlet *previous) noexcept
{
    if (!previous) return outlet_new_imp(owner, type);
    t_outlet *x = outlet_make(owner, type);
    if (x && x->owner) {
        x->next = previous->next;
        previous->next = x;
    }
    return x;
}

void outlet_delete(t_outlet *x) noexcept
{
    if (!outlet_is(x)) return;
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    if (x->owner && object_obex_lookup(x->owner, gensym("#P"), &patcher) == ZOL_ERR_NONE &&
        patcher && object_obex_lookup(x->owner, gensym("#B"), &box) == ZOL_ERR_NONE && box) {
        object_method(patcher, gensym("freelinesconnectedto"), box, nullptr, x);
    }
    freeobject(reinterpret_cast<t_object *>(x));
}

t_outlet *outlet_nth(void *x, int32_t n) noexcept
{
    if (!liveobject_check(x) || n < 0) return nullptr;
    t_class *c = object_class(x);
    if (!c || c->c_tiny) return nullptr;
    t_outlet *out = static_cast<t_object *>(x)->o_outlet;
    for (int32_t i = 0; out && i < n; ++i) out = out->next;
    return out;
}

int32_t outlet_count(void *x) noexcept
{
    if (!liveobject_check(x)) return 0;
    t_class *c = object_class(x);
    if (!c || c->c_tiny) return 0;
    int32_t n = 0;
    for (t_outlet *out = static_cast<t_object *>(x)->o_outlet; out; out = out->next) ++n;
    return n;
}

int32_t outlet_index(t_outlet *x) noexcept
{
    if (!outlet_is(x) || !x->owner) return 0;
    int32_t n = 0;
    for (t_outlet *out = x->owner->o_outlet; out && out != x; out = out->next) ++n;
    return n;
}

t_class *outlet_class(void) noexcept
{
    return outlets;
}

void outlet_disable(t_outlet *x) noexcept
{
    if (!x) return;
    x->flags |= OUTLET_FLAG_DISABLED;
    refresh_lone(x);
}

t_outlet *bangout(void *owner) noexcept { return outlet_new_imp(owner, gensym("bang")); }
t_outlet *intout(void *owner) noexcept { return outlet_new_imp(owner, gensym("int")); }
t_outlet *floatout(void *owner) noexcept { return outlet_new_imp(owner, gensym("float")); }
t_outlet *listout(void *owner) noexcept { return outlet_new_imp(owner, gensym("list")); }

/* Connections */

namespace {

// Cords change under the tick lock of the owner's scheduler, so no tick of that scheduler walks
// a list while it changes; the global region for an owner on the main scheduler. A live
// outlet's owner is live: its outlets go with it.
t_critical connections_lock(t_outlet *x, bool live)
{
    return live && x->owner ? scheduler_ticklockof_live(x->owner) : nullptr;
}

/* A connection made or cut is, but for relays, one live outlet to a receiver that relays
   nothing: that pair goes straight to its step, checked once. What the check found live stays
   live while no object was freed since the epoch read before it, so after the receiver's own
   code ran (its checkin, an inlet's notification) only the relay marks are read again;
   anything else takes the walk through the relays. */
struct PlainPair {
    uint64_t epoch;
    bool plain;  // a live outlet, no relay on either end
    bool inlet;  // the receiver is a live inlet; still so while the pair is still plain
};

PlainPair plain_pair(t_outlet *x, t_object *receiver, uint64_t epoch, bool live)
{
    PlainPair pair{epoch, false, false};
    if (!live || (x->flags & OUTLET_FLAG_RELAY)) return pair;
    pair.inlet = inlet_is(receiver) != 0;
    pair.plain = !pair.inlet || !inlet_relaymark(reinterpret_cast<t_inlet *>(receiver));
    return pair;
}

bool still_plain(const PlainPair &pair, t_outlet *x, t_object *receiver)
{
    return pair.plain && liveobject_epoch() == pair.epoch && !(x->flags & OUTLET_FLAG_RELAY) &&
           !(pair.inlet && inlet_relaymark(reinterpret_cast<t_inlet *>(receiver)));
}

}  // namespace

int32_t outlet_add(t_outlet *x, void *receiver) noexcept
{
    auto *r = static_cast<t_object *>(receiver);
    const uint64_t epoch = liveobject_epoch();  // before the outlet is found live
    const bool live = outlet_is(x) != 0;
    CriticalScope region(connections_lock(x, live));
    const PlainPair pair = plain_pair(x, r, epoch, live);
    method fun = nullptr;
    if (pair.plain ? check_receiver(x, r, true, &fun) : chainapply(x, r, check_step, true))
        return 1;
    if (still_plain(pair, x, r)) {
        if (add_connection(x, r, pair.inlet, fun)) return 1;
        if (still_plain(pair, x, r)) return 0;
    } else if (chainapply(x, r, add_step, false)) {
        return 1;
    }
    if (x->flags & OUTLET_FLAG_RELAY) {
        if (t_dll *node = dll_new(x->connections)) {
            node->receiver = r;
            x->connections = node;
            refresh_lone(x);
        }
    }
    if (inlet_isrelay(r)) inlet_addsource(reinterpret_cast<t_inlet *>(r), x);
    return 0;
}

int32_t outlet_canadd(t_outlet *x, void *receiver) noexcept
{
    return chainapply(x, static_cast<t_object *>(receiver), check_step, false) == 0 ? 1 : 0;
}

void outlet_rm(t_outlet *x, void *receiver) noexcept
{
    auto *r = static_cast<t_object *>(receiver);
    const uint64_t epoch = liveobject_epoch();  // before the outlet is found live
    const bool live = outlet_is(x) != 0;
    CriticalScope region(connections_lock(x, live));
    const PlainPair pair = plain_pair(x, r, epoch, live);
    if (pair.plain) {
        remove_connection(x, r, pair.inlet);
        // Only an inlet is told; otherwise no code but the freeing of our own node ran.
        if (!pair.inlet || still_plain(pair, x, r)) return;
    } else if (chainapply(x, r, remove_step, false)) {
        return;
    }
    if (x->flags & OUTLET_FLAG_RELAY) {
        unlink_node(x, find_node(x, r));
    }
    if (inlet_isrelay(r)) inlet_removesource(reinterpret_cast<t_inlet *>(r), x);
}

void outlet_cutincoming(t_object *receiver) noexcept
{
    // Each cord leaves the table as it is taken, so the walk ends even when its outlet has
    // let it go some other way meanwhile.
    while (t_outlet *from = incoming_cords_take(receiver)) {
        const bool live = outlet_is(from) != 0;
        if (!live) continue;
        CriticalScope region(connections_lock(from, live));
        for (t_dll *node = from->connections; node; node = node->next) {
            if (node->receiver != receiver || !(node->flags & DLL_FLAG_INCOMING)) continue;
            std::atomic_ref<uint32_t>(node->flags).fetch_and(~DLL_FLAG_INCOMING);  // taken
            unlink_node(from, node);
            break;
        }
    }
}

namespace {

void notify_owners(t_outlet *x, int depth)
{
    if (!outlet_is(x) || depth > relay_depth_max) return;
    if (x->flags & OUTLET_FLAG_RELAY) {
        for (t_dll *source = inlet_sources(x->partner); source;) {
            t_dll *next = source->next;
            notify_owners(reinterpret_cast<t_outlet *>(source->fun), depth + 1);
            source = next;
        }
        return;
    }
    if (!x->owner) return;
    if (method userconnect = zgetfn(x->owner, gensym("userconnect")))
        reinterpret_cast<UserconnectMethod>(userconnect)(x->owner, x);
}

}  // namespace

void outlet_notify(t_outlet *x) noexcept
{
    notify_owners(x, 0);
}

void outlet_msg(t_outlet *x, t_symbol *classname, t_symbol *selector, int32_t ac,
                t_atom *av) noexcept
{
    if (!outlet_is(x) || !selector) return;
    for (t_dll *node = x->connections; node;) {
        t_dll *next = node->next;
        t_object *owner = inlet_owner(node->receiver);
        if (owner && object_classname(owner) == classname)
            object_method(owner, selector, reinterpret_cast<void *>(intptr_t{ac}), av);
        node = next;
    }
}

void *outlet_firstreceiver(t_outlet *x) noexcept
{
    return x && x->connections ? x->connections->receiver : nullptr;
}

int32_t outlet_hasmultiple(t_outlet *x) noexcept
{
    return x && x->connections && x->connections->next ? 1 : 0;
}

int32_t outlet_isconnectedto(t_outlet *x, void *object) noexcept
{
    if (!x || !object) return 0;
    for (t_dll *node = x->connections; node; node = node->next) {
        if (node->receiver == object || inlet_owner(node->receiver) == object) return 1;
    }
    return 0;
}

int32_t outlet_connectionindex(t_outlet *x, void *receiver) noexcept
{
    if (!x) return -1;
    int32_t i = 0;
    for (t_dll *node = x->connections; node; node = node->next, ++i) {
        if (node->receiver == receiver) return i;
    }
    return -1;
}

t_zol_err outlet_addmonitor(t_outlet *x, t_object *monitor, void *receiver, t_symbol *key,
                            uint32_t flags) noexcept
{
    if (!outlet_is(x) || !monitor || !receiver || !key) return ZOL_ERR_INVALID_PTR;
    CriticalScope region;  // the node cannot go while it is changed
    t_dll *node = find_node(x, receiver);
    if (!node) return ZOL_ERR_GENERIC;
    return dll_setmonitor(node, flags, key, monitor);
}

t_zol_err outlet_removemonitor(t_outlet *x, void *receiver, t_symbol *key, uint32_t mask) noexcept
{
    if (!outlet_is(x) || !receiver || !key) return ZOL_ERR_INVALID_PTR;
    CriticalScope region;
    t_dll *node = find_node(x, receiver);
    if (!node) return ZOL_ERR_GENERIC;
    return dll_clearmonitor(node, mask, key);
}

namespace {

struct Position {
    double x, y;
    bool kept;  // read from the box: may be reused while the stamp holds
};

/* Sorting an outlet after each added cord reads every destination again. For an outlet with
   many cords, the positions read from boxes are kept, in the order the last sort left, until
   anything that moves a destination bumps the stamp or a cord leaves the outlet; an outlet
   with few cords reads its destinations afresh, which costs less than a place in every
   connection node would. Main thread, like every cord edit. */
std::atomic<uint64_t> position_stamp{1};

constexpr size_t kept_positions_from = 8;  // cords on one outlet

struct KeptPosition {
    t_dll *node;
    t_object *receiver;
    Position at;
};

struct KeptPositions {
    uint64_t stamp = 0;
    std::vector<KeptPosition> order;  // as the last sort left the cords
};

std::mutex kept_positions_lock;
std::unordered_map<const t_outlet *, KeptPositions> kept_positions;  // under the lock
std::atomic<size_t> kept_positions_count{0};  // so that most cuts skip the lock

// Where a connection's destination sits: its box's origin, plus the let's x for an inlet.
Position destination_position(t_dll *node) noexcept
{
    Position at{0.0, 0.0, false};
    if (!node || !node->receiver) return at;
    t_object *owner = node->receiver;
    if (inlet_is(owner)) {
        at.x = inlet_getletx(owner);
        owner = inlet_owner(owner);
    }
    static t_symbol *const box_key = gensym("#B");
    static t_symbol *const rect_name = gensym("patching_rect");
    t_object *box = nullptr;
    if (!owner || object_obex_lookup(owner, box_key, &box) != ZOL_ERR_NONE || !box) return at;
    double x = 0.0, y = 0.0;
    if (document_hooks.box_patching_origin(box, &x, &y)) {
        at.x += x;
        at.y += y;
        at.kept = true;
        return at;
    }
    // Read into our own atoms: a sort reads every connection's box each time.
    t_atom rect[4];
    int32_t ac = 4;
    t_atom *av = rect;
    t_zol_err err = object_attr_getvalueof(box, rect_name, &ac, &av);
    if (err == ZOL_ERR_NONE && av && ac >= 2) {
        at.x += atom_getfloat(&av[0]);
        at.y += atom_getfloat(&av[1]);
    }
    if (av != rect) sysmem_freeptr(av);
    return at;
}

int32_t compare_positions(const Position &a, const Position &b) noexcept
{
    if (std::trunc(a.x) != std::trunc(b.x)) return static_cast<int32_t>(b.x - a.x);
    return static_cast<int32_t>(b.y - a.y);
}

using Placed = std::vector<std::pair<Position, t_dll *>>;

// Each connection goes before the first one already placed whose destination lies to the left,
// or level and higher up: rightmost first, equal positions in their old order.
void insertion_sort(Placed &sorted)
{
    for (size_t i = 1; i < sorted.size(); ++i) {
        size_t at = 0;
        while (at < i && compare_positions(sorted[i].first, sorted[at].first) >= 0) ++at;
        std::rotate(sorted.begin() + static_cast<std::ptrdiff_t>(at),
                    sorted.begin() + static_cast<std::ptrdiff_t>(i),
                    sorted.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

bool whole(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e9 && std::trunc(v) == v;
}

/* With whole-numbered positions the insertion sort's order is a stable sort by x, then y, both
   descending. The list is usually in order already but for the connection just added at its
   head (or its tail), which then goes in place by a binary search. False, nothing done, for
   other positions. */
bool sort_whole_positions(Placed &sorted)
{
    for (const auto &[at, unused] : sorted)
        if (!whole(at.x) || !whole(at.y)) return false;
    if (sorted.size() < 2) return true;
    auto before = [](const Placed::value_type &a, const Placed::value_type &b) {
        return a.first.x > b.first.x || (a.first.x == b.first.x && a.first.y > b.first.y);
    };
    auto first = sorted.begin(), last = sorted.end() - 1;
    if (std::is_sorted(first + 1, sorted.end(), before)) {
        std::rotate(first, first + 1, std::lower_bound(first + 1, sorted.end(), *first, before));
    } else if (std::is_sorted(first, last, before)) {
        std::rotate(std::upper_bound(sorted.begin(), last, *last, before), last, sorted.end());
    } else {
        std::stable_sort(sorted.begin(), sorted.end(), before);
    }
    return true;
}

}  // namespace

namespace {

// A cord left x (or x goes): the positions kept for its sort no longer match its cords.
void forget_sort_positions(const t_outlet *x) noexcept
{
    if (kept_positions_count.load(std::memory_order_relaxed) == 0) return;
    std::scoped_lock guard(kept_positions_lock);
    if (kept_positions.erase(x)) kept_positions_count.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

t_symbol *outlet_gettype(t_outlet *x) noexcept
{
    return outlet_is(x) ? x->type : nullptr;
}

void outlet_positions_changed(void) noexcept
{
    position_stamp.fetch_add(1, std::memory_order_relaxed);
}

int32_t outlet_compareconnections(t_dll *a, t_dll *b) noexcept
{
    return compare_positions(destination_position(a), destination_position(b));
}

void outlet_sortconnections(t_outlet *x) noexcept
{
    if (!outlet_is(x) || !x->connections || !x->connections->next) return;  // nothing to order
    try {
        size_t count = 0;
        for (t_dll *node = x->connections; node; node = node->next) ++count;
        KeptPositions kept;
        if (count >= kept_positions_from) {
            std::scoped_lock guard(kept_positions_lock);
            auto found = kept_positions.find(x);
            if (found != kept_positions.end()) kept = std::move(found->second);
        }
        const uint64_t stamp = position_stamp.load(std::memory_order_relaxed);
        if (kept.stamp != stamp) kept.order.clear();
        // Positions are read once per connection; the sort only compares them. The cords the
        // last sort left come in its order, after the ones added since at the head.
        Placed sorted;
        sorted.reserve(count);
        size_t next_kept = 0;
        for (t_dll *node = x->connections; node; node = node->next) {
            if (next_kept < kept.order.size() && kept.order[next_kept].node == node &&
                kept.order[next_kept].receiver == node->receiver) {
                sorted.emplace_back(kept.order[next_kept++].at, node);
            } else {
                sorted.emplace_back(destination_position(node), node);
            }
        }
        if (!sort_whole_positions(sorted)) insertion_sort(sorted);
        if (count >= kept_positions_from) {
            kept.stamp = stamp;
            kept.order.clear();
            for (auto &[at, node] : sorted)
                if (at.kept) kept.order.push_back({node, node->receiver, at});
            std::scoped_lock guard(kept_positions_lock);
            auto [place, made] = kept_positions.insert_or_assign(x, std::move(kept));
            (void)place;
            if (made) kept_positions_count.fetch_add(1, std::memory_order_relaxed);
        }
        CriticalScope region;
        t_dll *previous = nullptr;
        for (auto &[unused, node] : sorted) {
            node->prev = previous;
            node->next = nullptr;
            if (previous) previous->next = node;
            previous = node;
        }
        x->connections = sorted.empty() ? nullptr : sorted.front().second;
        refresh_lone(x);
    } catch (const std::bad_alloc &) {
        forget_sort_positions(x);  // the order stays as it was
    }
}

t_zol_err outlet_reorder(t_object *owner, t_outlet **order, int32_t n) noexcept
{
    if (!owner || !order || n < 0) return ZOL_ERR_INVALID_PTR;
    int32_t count = 0;
    for (t_outlet *out = owner->o_outlet; out; out = out->next) ++count;
    if (count != n) return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < n; ++i)
        if (!order[i] || order[i]->owner != owner) return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < n; ++i) order[i]->next = i + 1 < n ? order[i + 1] : nullptr;
    owner->o_outlet = n > 0 ? order[0] : nullptr;
    return ZOL_ERR_NONE;
}
