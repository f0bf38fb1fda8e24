// SPDX-License-Identifier: GPL-3.0-or-later
/* Outlets and the send path. An outlet is a short-header object chained from its owner; it
   keeps its connections as dll nodes, newest at the head, and serves them from the head, depth
   first. A typed outlet caches each receiver's method when the cord is made; an untyped one
   looks it up per send. Connections change under the tick lock of the owner's scheduler (the
   global critical region for the main scheduler); sending takes no lock and allocates nothing.
   The stack guard and the overflow shutdown live in sendstate.cpp; a send goes through one
   frame that consults them, except a send down a lone cord with nothing to trace, record,
   report or hand back to a proxy, which checks the same state inline and skips the frame. A
   monitored connection hears each message before its receiver. A grab lends the sender's
   outlets to the receiver for one call by swapping their cords into the receiver's own outlets.
   The tracer and the last-message record hook into the frame behind one flag test
   (trace_internal.h); while either is on, a send may take their locks and allocate; strict
   sends and grabs leave the last-message record alone. */
#include "kernel/object/outlet_internal.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "kernel/data/kept_answers_internal.h"
#include "kernel/object/class_internal.h"
#include "kernel/object/dll_internal.h"
#include "kernel/object/document_hooks.h"
#include "kernel/object/inlet_internal.h"
#include "kernel/object/liveobject.h"
#include "kernel/object/object_internal.h"
#include "kernel/object/post_internal.h"
#include "kernel/object/sendstate_internal.h"
#include "kernel/object/trace_internal.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

struct outlet {
    t_messlist *messlist; /* short header */
    t_ptr_int magic;
    t_dll *connections;   /* served from the head */
    /* While the outlet is typed bang, int or float and serves one cord with a cached method:
       that cord's node, with the outlet's kind in its low bits, so a hop finds its receiver
       and method with one load and one test. 0 otherwise; changes only through refresh_lone()
       and drop_lone(), the latter before the node goes. */
    uintptr_t lone;
    /* While lone holds a node: its method and receiver, read beside the word so a hop's call
       waits on one load. Written while lone is 0; a reader checks lone again after them. */
    method lone_fun;
    t_object *lone_receiver;
    uint8_t flags;        /* OUTLET_FLAG_ bits */
    uint8_t lent_depth;   /* grabs lending other cords to this outlet right now */
    t_object *owner;      /* may be null */
    t_symbol *type;       /* null: untyped; fixed at creation */
    t_inlet *partner;     /* a relay's inlet, whose feeding outlets stand in for it */
    struct outlet *next;  /* next outlet to the right */
    t_dll *own_connections; /* while lent_depth > 0: the outlet's own cords */
    t_symbol *own_type;
    void *probe_record;   /* the last message sent, while probing; made on first record */
    /* To 128 bytes: the size of a clock and of the objects that most often own both (a metro),
       so the heap serves them from one chunk and an object's records lie side by side. At that
       size a record starts 16 bytes into a line, and a hop's fields above share one line. */
    void *spare[2];
};
static_assert(sizeof(struct outlet) == 128 && offsetof(struct outlet, lone_receiver) + 8 <= 48,
              "the outlet's size class and the hop's line assume this layout");

namespace {

constexpr uint8_t OUTLET_FLAG_RELAY = 0x1;
constexpr uint8_t OUTLET_FLAG_DISABLED = 0x10;
// The outlet's type among those with a short send of their own (outlet_bang/int/float), kept
// in the low bits of the lone cord's node: nodes are allocated, so at least 8-byte aligned.
// One bit each, so a send tests its kind with one instruction.
constexpr uintptr_t OUTLET_KIND_BANG = 0x1;
constexpr uintptr_t OUTLET_KIND_INT = 0x2;
constexpr uintptr_t OUTLET_KIND_FLOAT = 0x4;
constexpr uintptr_t OUTLET_KIND_MASK = 0x7;
// In place of a lone cord: the outlet has no cords at all and is not disabled. No node and
// no kind bit, so no send takes it for a cord.
constexpr uintptr_t OUTLET_LONE_NONE = 0x8;
constexpr int relay_depth_max = 32;      // relays of relays, beyond any real patch
constexpr int toppatcher_walk_max = 64;  // cords followed to find a patcher
constexpr int grab_pairs_max = 60;       // outlets one grab lends at most; the rest are not

using BangMethod = void *(*)(void *);
using IntMethod = void *(*)(void *, t_atom_long);
using FloatMethod = void *(*)(void *, double);
using ListMethod = void *(*)(void *, t_symbol *, int32_t, t_atom *);
using CheckinMethod = void *(*)(void *, t_symbol *);
using UserconnectMethod = void *(*)(void *, t_outlet *);

/* Where this frame is on the stack, for the stack guard: the stack pointer, read without making
   the function keep a frame pointer, so the common hop stays a leaf around its one call. */
[[gnu::always_inline]] inline const void *stack_here()
{
#if defined(__x86_64__)
    const void *at;
    asm("mov %%rsp, %0" : "=r"(at));
    return at;
#else
    return __builtin_frame_address(0);
#endif
}

t_class *outlets = nullptr;  // written once, under the once flag, on the main thread
std::once_flag outlets_once;

struct Names {
    t_symbol *bang, *integer, *real, *list, *anything, *checkin, *patcher_key, *jpatcher,
        *monitor;
};
// Filled once, before the first outlet is made; the send path reads it without a guard.
constinit Names names_made = {};
std::atomic<bool> names_ready{false};  // release once names_made is filled

void outlet_classinit();
void refresh_lone(t_outlet *x);
void unlink_node(t_outlet *x, t_dll *node);

const Names &names()
{
    if (!names_ready.load(std::memory_order_acquire)) outlet_classinit();
    return names_made;
}

void outlet_free(t_outlet *x) noexcept;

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

t_outlet *make(void *owner, t_symbol *type)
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

// Whether node is still one of x's connections, without reading either unless it is live.
bool still_connected(t_outlet *x, t_dll *node)
{
    if (!outlet_is(x)) return false;
    for (t_dll *n = x->connections; n; n = n->next) {
        if (n == node) return true;
    }
    return false;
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
    x->connections = node;
    refresh_lone(x);
    if (to_inlet) inlet_notify(reinterpret_cast<t_inlet *>(receiver), x, node);
    return 0;
}

int32_t remove_connection(t_outlet *x, t_object *receiver, bool to_inlet)
{
    t_dll *node = find_node(x, receiver);
    if (!node) {
        post_bug_formatted("outlet_rm: wasn't in table");
        return 0;
    }
    if (to_inlet) inlet_notify(reinterpret_cast<t_inlet *>(receiver), x, nullptr);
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

/* Sending */

// The message a send carries, made only for the tracer and the probe.
struct Message {
    t_symbol *s;
    int32_t ac;
    t_atom *av;
};

// The slow side of the frame's start: the probe record and the tracer's push. False when the
// send is dropped.
template <typename Describe>
[[gnu::cold, gnu::noinline]] bool hooks_begin(t_outlet *x, uint8_t hooks, Describe describe, t_msg_stack **stack)
{
    t_atom scratch;
    Message m = describe(scratch);
    if (hooks & SEND_HOOK_TRACE) {
        bool dropped = false;
        *stack = trace_sendbegin(x, m.s, m.ac, m.av, &dropped);
        if (dropped) return false;
    }
    if ((hooks & SEND_HOOK_PROBE) && x->connections)
        outlet_eventprobe_recordsend(x, m.s, m.ac, m.av);
    return true;
}

// The outermost send has ended after an overflow on this thread.
// The inlet number a send of owner's must hand back to its proxy delivery when it ends: only
// objects with proxies have one, and only while one of their proxies delivers.
[[gnu::noinline]] int32_t preserved_inlet(t_object *owner) noexcept
{
    if (!owner) return 0;
    // The class sits one entry before the header's message-list entry.
    auto *c = reinterpret_cast<const t_class *>(owner->o_messlist[-1].m_sym);
    return c && (c->c_flags & ZOL_CLASS_FLAG_PROXY) ? proxy_getinlet_andclear(owner) : 0;
}

// Serves one message: the frame around the per-connection deliveries. deliver(node, watch)
// serves one node, watch being the send path's watch word as read after the delivery before
// (the rare states are read once per delivery, in one word); it returns false when serving
// must stop. describe(scratch) gives the message for the hooks, using scratch for a lone
// number. Hooked is fixed per instance, so the plain frame carries no trace of the hooks. The
// thread's state is only read on the way in, and written only by the outermost send: a
// read-modify-write per send would chain every hop of a deep send through one memory cell.
template <bool Hooked, typename Describe, typename Deliver>
int32_t frame(t_outlet *x, uint8_t hooks, Describe describe, Deliver deliver)
{
    t_object *owner = x->owner;
    sendstate *state = &sendstate_thread;
    uint32_t watch = send_watch_now();
    if (watch >= sendstate_overflow_unit && sendstate_blocked(state, owner)) return 0;
    [[maybe_unused]] t_msg_stack *stack = nullptr;
    if constexpr (Hooked) {
        if (!hooks_begin(x, hooks, describe, &stack)) return 0;
    }
    int32_t inlet_number = state->inlet_number ? preserved_inlet(owner) : 0;
    const bool outermost = !state->busy;
    if (outermost) sendstate_setbusy(state, 1);
    int32_t result = 1;
    if (sendstate_stack_exhausted(state, stack_here())) {
        if constexpr (Hooked) {
            if (stack) msg_stack_discard(stack);
            stack = nullptr;
        }
        sendstate_overflow(state, owner);
        result = 0;
    } else {
        for (t_dll *node = x->connections; node;) {
            t_dll *next = node->next;  // read first: the delivery may remove this node
            if constexpr (Hooked) {
                int32_t go = stack ? trace_deliver(stack, node) : TRACE_DELIVER;
                if (go == TRACE_DROP) break;
                if (go == TRACE_RESUMED) {  // the patch may have been edited during the pause
                    if (!still_connected(x, node)) break;
                    next = node->next;
                }
            }
            if (!deliver(node, watch)) break;
            watch = send_watch_now();
            if (watch >= sendstate_overflow_unit && sendstate_blocked(state, owner)) break;
            node = next;
        }
    }
    if (inlet_number) proxy_setinlet_ifowner(owner, inlet_number);
    if (!outermost) {
        if constexpr (Hooked) {
            if (stack) trace_sendend(stack, false);
        }
        return result;
    }
    sendstate_setbusy(state, 0);
    if constexpr (Hooked) {
        if (stack) trace_sendend(stack, true);
    }
    if (state->overflowed) sendstate_overflowdone(state);
    return result;
}

// With tracing and probing off, a send pays one load and one predictable branch here. Sends
// that are not the outlet's own messages (strict lookups, grabs) leave the probe record alone.
enum class Probed : bool { no, yes };

template <typename Describe, typename Deliver>
int32_t send_frame(t_outlet *x, Describe describe, Deliver deliver, Probed probed = Probed::yes)
{
    if (!x || (x->flags & OUTLET_FLAG_DISABLED)) return 0;
    // The frame looks at monitors node by node; only the tracer and the probe hook into it.
    uint8_t hooks = send_hooks_get() & (SEND_HOOK_TRACE | SEND_HOOK_PROBE);
    if (__builtin_expect(hooks != 0, 0) && probed == Probed::no)
        hooks = static_cast<uint8_t>(hooks & ~SEND_HOOK_PROBE);
    if (__builtin_expect(hooks != 0, 0))
        return frame<true>(x, hooks, describe, deliver);
    return frame<false>(x, 0, describe, deliver);
}

void badreceiver(t_object *receiver, t_symbol *selector)
{
    if (!liveobject_check(receiver)) {
        error("bad receiver");
    } else if (!selector) {
        error("bad message");
    } else {
        object_error(receiver, "doesn't understand \"%s\"", selector->s_name);
    }
}

using CachedEntry = const t_messlist *t_dll::*;

// The untyped path of bang, int and float: the receiver's own entry for the selector, kept in
// the connection. The receiver is checked for life again whenever any object has been freed
// since it was last found live, and its class's list is searched only when the list changed.
// Classes whose objects carry methods of their own are never cached.
// The cached entry alone, while it holds: no object freed since the receiver was last found
// live, and the receiver's list still the one the entry came from. Null otherwise.
inline method cached_method(t_dll *node, CachedEntry slot)
{
    if (std::atomic_ref<uint64_t>(node->live_epoch).load(std::memory_order_relaxed) !=
        liveobject_epoch()) {
        return nullptr;
    }
    const t_messlist *entry = node->*slot;
    const t_messlist *list = node->receiver->o_messlist;
    if (!entry || list != node->cached_list) return nullptr;
    const auto *c = reinterpret_cast<const t_class *>(list[-1].m_sym);
    return c && !(c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS) ? entry->m_fun : nullptr;
}

method lookup_cached(t_dll *node, t_symbol *selector, CachedEntry slot)
{
    t_object *receiver = node->receiver;
    // Read before the check: a free during or after it changes the epoch. Relaxed on the node:
    // a lone value that any sender may refresh.
    const uint64_t epoch = liveobject_epoch();
    std::atomic_ref<uint64_t> checked(node->live_epoch);
    if (checked.load(std::memory_order_relaxed) != epoch) {
        if (!liveobject_check(receiver)) return nullptr;
        checked.store(epoch, std::memory_order_relaxed);
    }
    const t_messlist *list = receiver->o_messlist;
    const t_class *c = list ? reinterpret_cast<const t_class *>(list[-1].m_sym) : nullptr;
    bool cacheable = c && !(c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS);
    if (cacheable && list == node->cached_list && node->*slot) return (node->*slot)->m_fun;
    t_messlist *entry = object_mess(receiver, selector);
    if (!entry || entry->m_sym != selector || !entry->m_fun) return nullptr;
    if (cacheable) {
        if (list != node->cached_list) {
            node->cached_list = list;
            node->cached_bang = node->cached_int = node->cached_float = nullptr;
            node->cached_lists = nullptr;
        }
        node->*slot = entry;
    }
    return entry->m_fun;
}

// One load per delivery; relaxed: a lone bit, and dll_monitor re-reads it with acquire
// before it trusts the stored value.
inline bool monitored(t_dll *node)
{
    return std::atomic_ref<uint32_t>(node->flags).load(std::memory_order_relaxed) &
           DLL_FLAG_MONITOR;
}

/* Sets the lone cord from the outlet's cords, type and disabled flag; called wherever one of
   them changes (monitors show in the send path's watch word instead). Cords change under the
   tick lock, but a send from another thread may read meanwhile: the word goes 0 before the
   method and receiver change and is published after them, and a reader trusts them only when
   it finds the same word before and after reading them. */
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
    std::atomic_ref<uintptr_t> word(x->lone);
    word.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    if (lone & OUTLET_KIND_MASK) {
        std::atomic_ref<method>(x->lone_fun).store(node->fun, std::memory_order_relaxed);
        std::atomic_ref<t_object *>(x->lone_receiver)
            .store(node->receiver, std::memory_order_relaxed);
    }
    word.store(lone, std::memory_order_release);
}

// Before a node of x's goes: no send may find it as the lone cord from now on.
void drop_lone(t_outlet *x)
{
    std::atomic_ref<uintptr_t>(x->lone).store(0, std::memory_order_release);
}

// Unlinks and frees one of x's nodes.
void unlink_node(t_outlet *x, t_dll *node)
{
    drop_lone(x);
    dll_remove(&x->connections, node);
    refresh_lone(x);
}

// The lone cord word of x: a node tagged with the outlet's kind, OUTLET_LONE_NONE or 0.
[[gnu::always_inline]] inline uintptr_t lone_of(t_outlet *x)
{
    return x ? std::atomic_ref<uintptr_t>(x->lone).load(std::memory_order_acquire) : 0;
}

// Whether the word holds a cord of the given kind, with its method and receiver: read after
// the word, which must still be the same afterwards.
[[gnu::always_inline]] inline bool lone_pair(t_outlet *x, uintptr_t lone, uintptr_t kind,
                                             method *fun, t_object **receiver)
{
    if (!(lone & kind)) return false;
    *fun = std::atomic_ref<method>(x->lone_fun).load(std::memory_order_relaxed);
    *receiver = std::atomic_ref<t_object *>(x->lone_receiver).load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
#if defined(__x86_64__) && defined(__GCC_ASM_FLAG_OUTPUTS__)
    // The word compared where it lies: an aligned load is atomic here, and the compare needs
    // no register for it.
    bool same;
    asm volatile("cmp %1, %2" : "=@ccz"(same) : "r"(lone), "m"(x->lone));
    return same;
#else
    return std::atomic_ref<uintptr_t>(x->lone).load(std::memory_order_relaxed) == lone;
#endif
}

// Whether the node may have a monitor: only looked at while some connection has one.
inline bool maybe_monitored(t_dll *node, uint32_t watch)
{
    return (watch & SEND_HOOK_MONITORS) && monitored(node);
}

// A monitored connection hears the message first. The caller has read what it needs of the
// node: the monitor may cut this very connection.
void tell_monitor(t_dll *node, uint32_t watch, t_symbol *s, int32_t ac, t_atom *av)
{
    if (!maybe_monitored(node, watch)) return;
    if (t_object *monitor = dll_monitor(node))
        object_method(monitor, names().monitor, s, reinterpret_cast<void *>(intptr_t{ac}), av);
}

int32_t send_anything(t_outlet *x, t_symbol *s, int16_t ac, t_atom *av, int32_t strict)
{
    auto describe = [&](t_atom &) { return Message{s, ac, av}; };
    return send_frame(
        x, describe,
        [&](t_dll *node, uint32_t watch) {
            t_object *receiver = node->receiver;
            t_messlist *entry = typedmess_lookup(receiver, s, strict);
            if (!entry) return true;
            tell_monitor(node, watch, s, ac, av);
            typedmess_call(receiver, entry, s, ac, av);
            return true;
        },
        strict ? Probed::no : Probed::yes);
}

// The receiver's outlets carry the lent outlets' cords and types during one call of s.
void grab_redirect(t_object *receiver, t_outlet *stop, t_outlet *lent, t_symbol *s, int16_t ac,
                   t_atom *av)
{
    struct Saved {
        t_outlet *outlet;
        t_dll *connections;
        t_symbol *type;
    } saved[grab_pairs_max];
    int n = 0;
    t_class *c = liveobject_check(receiver) ? object_class(receiver) : nullptr;
    t_outlet *own = c && !c->c_tiny ? receiver->o_outlet : nullptr;
    for (; own && lent && lent != stop && n < grab_pairs_max; own = own->next, lent = lent->next) {
        saved[n++] = {own, own->connections, own->type};
        if (own->lent_depth++ == 0) {  // kept on the outlet too, for a free during the call
            own->own_connections = own->connections;
            own->own_type = own->type;
        }
        own->connections = lent->connections;
        own->type = lent->type;
        refresh_lone(own);
    }
    if (t_messlist *entry = typedmess_lookup(receiver, s, 0))
        typedmess_call(receiver, entry, s, ac, av);
    while (n > 0) {
        const Saved &pair = saved[--n];
        if (!outlet_is(pair.outlet)) continue;  // freed by the call: nothing to give back
        pair.outlet->connections = pair.connections;
        pair.outlet->type = pair.type;
        --pair.outlet->lent_depth;
        refresh_lone(pair.outlet);
    }
}

// One grab through x; the lent outlets run from lent up to, not including, stop. With
// leftmost_only, a cord into any inlet object (a right inlet) is reported and skipped.
int32_t grab(t_outlet *x, t_outlet *stop, t_outlet *lent, t_symbol *s, int16_t ac, t_atom *av,
             bool leftmost_only = false)
{
    if (!s) return 0;
    auto describe = [&](t_atom &) { return Message{s, ac, av}; };
    return send_frame(x, describe, [&](t_dll *node, uint32_t) {
        t_object *receiver = node->receiver;
        if (inlet_is(receiver)) {
            receiver = inlet_owner(receiver);
            if (leftmost_only || !liveobject_check(receiver)) {
                error("grab: can only connect to leftmost inlet");
                return true;
            }
        }
        grab_redirect(receiver, stop, lent, s, ac, av);
        return true;
    }, Probed::no);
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
    t_outlet *x = make(owner, type);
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
    t_outlet *x = make(owner, type);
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
    t_outlet *x = make(owner, type);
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
    if (method userconnect = object_getmethod(x->owner, gensym("userconnect")))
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
};

/* Sorting an outlet after each added cord reads every destination again; positions read from a
   box are kept in the connection node until anything that moves a destination bumps the
   stamp. Main thread, like every cord edit. */
std::atomic<uint64_t> position_stamp{1};

// Where a connection's destination sits: its box's origin, plus the let's x for an inlet.
Position destination_position(t_dll *node) noexcept
{
    Position at{0.0, 0.0};
    if (!node || !node->receiver) return at;
    const uint64_t stamp = position_stamp.load(std::memory_order_relaxed);
    if (node->sort_stamp == stamp) return {node->sort_x, node->sort_y};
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
        node->sort_x = at.x;
        node->sort_y = at.y;
        node->sort_stamp = stamp;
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
        // Positions are read once per connection; the sort only compares them.
        Placed sorted;
        for (t_dll *node = x->connections; node; node = node->next)
            sorted.emplace_back(destination_position(node), node);
        if (!sort_whole_positions(sorted)) insertion_sort(sorted);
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
        // the order stays as it was
    }
}

/* Sending */

namespace {

// What a slow way hands back: the send call's 1 or 0, or, for the form a method ends in, the
// null a method answers.
template <typename Answer>
[[gnu::always_inline]] inline Answer answer(int32_t sent)
{
    if constexpr (std::is_same_v<Answer, int32_t>) {
        return sent;
    } else {
        return nullptr;
    }
}

/* The common hop: a send down an outlet's lone cord, with nothing to trace, record, report or
   hand back to a proxy. A nested one has nothing left to do after its delivery, so it needs no
   frame; the stack guard still sees it. An outermost one only marks the thread busy around
   its nested form (as_outermost). False when the send must take the frame; else *node is the
   cord, or null when there is none. */
[[gnu::always_inline]] inline bool lone_cord(t_outlet *x, const void *here, t_dll **node)
{
    const sendstate &state = sendstate_thread;
    if (!x || (x->flags & OUTLET_FLAG_DISABLED)) return false;
    // The watch word is 0 exactly when no hook is on and nothing overflowed.
    if (send_watch_now() != 0 || state.inlet_number)
        return false;
    if (reinterpret_cast<t_ptr_uint>(here) <= state.stacklimit) return false;
    *node = x->connections;
    return !*node || (!(*node)->next && !monitored(*node));
}

// The outermost send down a lone cord: send() is the same send, which now finds the thread
// busy and takes the short way; what the frame does when the outermost send ends follows.
template <typename Send>
[[gnu::always_inline]] inline int32_t as_outermost(const Send &send)
{
    sendstate *state = &sendstate_thread;
    // Its callers have found the thread outside any send and proxy delivery.
    state->busy = 1;
    state->shortfloor = state->stacklimit;
    state->outerfloor = sendstate_limit_unknown;
    int32_t result = send();
    sendstate_setbusy(state, 0);
    if (state->overflowed) sendstate_overflowdone(state);
    return result;
}

// The outermost send down a lone cord whose method and receiver the outlet holds.
template <typename Method, typename... Args>
inline int32_t lone_outermost(method fun, t_object *receiver, Args... args)
{
    return as_outermost([=] {
        reinterpret_cast<Method>(fun)(receiver, args...);
        return 1;
    });
}

// The slow ways of the send calls are noexcept, as the calls are, so a call reaches them by a
// jump and keeps no frame of its own for an exception.
[[gnu::noinline]] int32_t framed_bang(t_outlet *x) noexcept
{
    t_symbol *bang = names().bang;
    bool typed = x && x->type == bang;
    auto describe = [&](t_atom &) { return Message{bang, 0, nullptr}; };
    return send_frame(x, describe, [&](t_dll *node, uint32_t watch) {
        t_object *receiver = node->receiver;
        method fun = typed ? node->fun : lookup_cached(node, bang, &t_dll::cached_bang);
        if (fun) {
            tell_monitor(node, watch, bang, 0, nullptr);
            reinterpret_cast<BangMethod>(fun)(receiver);
        } else {
            badreceiver(receiver, bang);
        }
        return true;
    });
}

[[gnu::noinline]] int32_t framed_int(t_outlet *x, t_atom_long n) noexcept
{
    t_symbol *integer = names().integer;
    bool typed = x && x->type == integer;
    auto describe = [&](t_atom &scratch) {
        atom_setlong(&scratch, n);  // the full 64-bit value, as sent
        return Message{integer, 1, &scratch};
    };
    return send_frame(x, describe, [&](t_dll *node, uint32_t watch) {
        t_object *receiver = node->receiver;
        method fun = typed ? node->fun : lookup_cached(node, integer, &t_dll::cached_int);
        if (fun) {
            if (maybe_monitored(node, watch)) {
                t_atom value;
                atom_setlong(&value, n);
                tell_monitor(node, watch, integer, 1, &value);
            }
            reinterpret_cast<IntMethod>(fun)(receiver, n);
        } else {
            badreceiver(receiver, integer);
        }
        return true;
    });
}

[[gnu::noinline]] int32_t framed_float(t_outlet *x, double f) noexcept
{
    t_symbol *real = names().real;
    bool typed = x && x->type == real;
    auto describe = [&](t_atom &scratch) {
        atom_setfloat(&scratch, f);
        return Message{real, 1, &scratch};
    };
    return send_frame(x, describe, [&](t_dll *node, uint32_t watch) {
        t_object *receiver = node->receiver;
        method fun = typed ? node->fun : lookup_cached(node, real, &t_dll::cached_float);
        if (fun) {
            if (maybe_monitored(node, watch)) {
                t_atom value;
                atom_setfloat(&value, f);
                tell_monitor(node, watch, real, 1, &value);
            }
            reinterpret_cast<FloatMethod>(fun)(receiver, f);
        } else {
            badreceiver(receiver, real);
        }
        return true;
    });
}

[[gnu::noinline]] int32_t framed_list(t_outlet *x, int16_t ac, t_atom *av) noexcept
{
    t_symbol *list = names().list;
    auto describe = [&](t_atom &) { return Message{list, ac, av}; };
    return send_frame(x, describe, [&](t_dll *node, uint32_t watch) {
        t_object *receiver = node->receiver;
        tell_monitor(node, watch, list, ac, av);
        stdlist(receiver, list, ac, av);
        return true;
    });
}

}  // namespace

namespace {

/* The lone cord of an outlet that caches no method for the message: the receiver's own entry,
   looked up as the frame does, which checks that the receiver lives. Without one the frame
   serves the send and reports the receiver. */
[[gnu::noinline]] int32_t lone_lookup_bang(t_outlet *x, t_dll *node) noexcept
{
    method fun = lookup_cached(node, names_made.bang, &t_dll::cached_bang);
    if (!fun) return framed_bang(x);
    reinterpret_cast<BangMethod>(fun)(node->receiver);
    return 1;
}

[[gnu::noinline]] int32_t lone_lookup_int(t_outlet *x, t_dll *node, t_atom_long n) noexcept
{
    method fun = lookup_cached(node, names_made.integer, &t_dll::cached_int);
    if (!fun) return framed_int(x, n);
    reinterpret_cast<IntMethod>(fun)(node->receiver, n);
    return 1;
}

[[gnu::noinline]] int32_t lone_lookup_float(t_outlet *x, t_dll *node, double f) noexcept
{
    method fun = lookup_cached(node, names_made.real, &t_dll::cached_float);
    if (!fun) return framed_float(x, f);
    reinterpret_cast<FloatMethod>(fun)(node->receiver, f);
    return 1;
}

}  // namespace

namespace {

// The delivery down a lone cord that lone_cord() has found.
inline int32_t lone_deliver_bang(t_outlet *x, t_dll *node)
{
    if (x->type != names_made.bang || !node->fun) {
        method fun = cached_method(node, &t_dll::cached_bang);
        if (!fun) return lone_lookup_bang(x, node);
        reinterpret_cast<BangMethod>(fun)(node->receiver);
        return 1;
    }
    reinterpret_cast<BangMethod>(node->fun)(node->receiver);
    return 1;
}

[[gnu::always_inline]] inline int32_t checked_bang(t_outlet *x)
{
    t_dll *node = nullptr;
    if (!lone_cord(x, stack_here(), &node)) return framed_bang(x);
    if (!node) return 1;
    if (!sendstate_thread.busy)
        return as_outermost([x, node] { return lone_deliver_bang(x, node); });
    return lone_deliver_bang(x, node);
}

// A send down a typed lone cord that is not a nested hop: an outermost one only marks the
// thread busy around it; the rest take the checked way.
template <typename Answer = int32_t>
[[gnu::noinline]] Answer lone_unnested_bang(t_outlet *x, method fun, t_object *receiver) noexcept
{
    if (sendstate_outermost_short()) [[likely]]
        return answer<Answer>(lone_outermost<BangMethod>(fun, receiver));
    return answer<Answer>(checked_bang(x));
}

}  // namespace

namespace {

// outlet_bang when there is no lone cord of its kind to take, out of the way of the hop.
template <typename Answer = int32_t>
[[gnu::noinline]] Answer unshort_bang(t_outlet *x) noexcept
{
    return answer<Answer>(checked_bang(x));
}

}  // namespace

int32_t outlet_bang(t_outlet *x) noexcept
{
    const uintptr_t lone = lone_of(x);
    method fun;
    t_object *receiver;
    if (lone_pair(x, lone, OUTLET_KIND_BANG, &fun, &receiver)) [[likely]] {
        if (sendstate_nested_short()) [[likely]] {
            reinterpret_cast<BangMethod>(fun)(receiver);
            return 1;
        }
        return lone_unnested_bang(x, fun, receiver);
    }
    // A nested send out of an outlet without cords has nothing to do.
    if (lone == OUTLET_LONE_NONE && sendstate_nested_short()) return 1;
    return unshort_bang(x);
}

// outlet_bang's steps written out again, not shared through a template: inlined from one,
// the hop lost its straight run.
void *outlet_bang_last(t_outlet *x) noexcept
{
    const uintptr_t lone = lone_of(x);
    method fun;
    t_object *receiver;
    if (lone_pair(x, lone, OUTLET_KIND_BANG, &fun, &receiver)) [[likely]] {
        if (sendstate_nested_short()) [[likely]] {
            reinterpret_cast<BangMethod>(fun)(receiver);
            return nullptr;
        }
        return lone_unnested_bang<void *>(x, fun, receiver);
    }
    if (lone == OUTLET_LONE_NONE && sendstate_nested_short()) return nullptr;
    return unshort_bang<void *>(x);
}

namespace {

// The delivery down a lone cord that lone_cord() has found.
inline int32_t lone_deliver_int(t_outlet *x, t_dll *node, t_atom_long n)
{
    if (x->type != names_made.integer || !node->fun) {
        method fun = cached_method(node, &t_dll::cached_int);
        if (!fun) return lone_lookup_int(x, node, n);
        reinterpret_cast<IntMethod>(fun)(node->receiver, n);
        return 1;
    }
    reinterpret_cast<IntMethod>(node->fun)(node->receiver, n);
    return 1;
}

[[gnu::always_inline]] inline int32_t checked_int(t_outlet *x, t_atom_long n)
{
    t_dll *node = nullptr;
    if (!lone_cord(x, stack_here(), &node)) return framed_int(x, n);
    if (!node) return 1;
    if (!sendstate_thread.busy)
        return as_outermost([x, node, n] { return lone_deliver_int(x, node, n); });
    return lone_deliver_int(x, node, n);
}

// A send down a typed lone cord that is not a nested hop: an outermost one only marks the
// thread busy around it; the rest take the checked way.
template <typename Answer = int32_t>
[[gnu::noinline]] Answer lone_unnested_int(t_outlet *x, method fun, t_object *receiver,
                                            t_atom_long n) noexcept
{
    if (sendstate_outermost_short()) [[likely]]
        return answer<Answer>(lone_outermost<IntMethod>(fun, receiver, n));
    return answer<Answer>(checked_int(x, n));
}

}  // namespace

namespace {

// outlet_int when there is no lone cord of its kind to take, out of the way of the hop.
template <typename Answer = int32_t>
[[gnu::noinline]] Answer unshort_int(t_outlet *x, t_atom_long n) noexcept
{
    return answer<Answer>(checked_int(x, n));
}

}  // namespace

int32_t outlet_int(t_outlet *x, t_atom_long n) noexcept
{
    const uintptr_t lone = lone_of(x);
    method fun;
    t_object *receiver;
    if (lone_pair(x, lone, OUTLET_KIND_INT, &fun, &receiver)) [[likely]] {
        if (sendstate_nested_short()) [[likely]] {
            reinterpret_cast<IntMethod>(fun)(receiver, n);
            return 1;
        }
        return lone_unnested_int(x, fun, receiver, n);
    }
    // A nested send out of an outlet without cords has nothing to do.
    if (lone == OUTLET_LONE_NONE && sendstate_nested_short()) return 1;
    return unshort_int(x, n);
}

// outlet_int's steps written out again, not shared through a template: inlined from one,
// the hop lost its straight run.
void *outlet_int_last(t_outlet *x, t_atom_long n) noexcept
{
    const uintptr_t lone = lone_of(x);
    method fun;
    t_object *receiver;
    if (lone_pair(x, lone, OUTLET_KIND_INT, &fun, &receiver)) [[likely]] {
        if (sendstate_nested_short()) [[likely]] {
            reinterpret_cast<IntMethod>(fun)(receiver, n);
            return nullptr;
        }
        return lone_unnested_int<void *>(x, fun, receiver, n);
    }
    if (lone == OUTLET_LONE_NONE && sendstate_nested_short()) return nullptr;
    return unshort_int<void *>(x, n);
}

namespace {

// The delivery down a lone cord that lone_cord() has found.
inline int32_t lone_deliver_float(t_outlet *x, t_dll *node, double f)
{
    if (x->type != names_made.real || !node->fun) {
        method fun = cached_method(node, &t_dll::cached_float);
        if (!fun) return lone_lookup_float(x, node, f);
        reinterpret_cast<FloatMethod>(fun)(node->receiver, f);
        return 1;
    }
    reinterpret_cast<FloatMethod>(node->fun)(node->receiver, f);
    return 1;
}

[[gnu::always_inline]] inline int32_t checked_float(t_outlet *x, double f)
{
    t_dll *node = nullptr;
    if (!lone_cord(x, stack_here(), &node)) return framed_float(x, f);
    if (!node) return 1;
    if (!sendstate_thread.busy)
        return as_outermost([x, node, f] { return lone_deliver_float(x, node, f); });
    return lone_deliver_float(x, node, f);
}

// A send down a typed lone cord that is not a nested hop: an outermost one only marks the
// thread busy around it; the rest take the checked way.
[[gnu::noinline]] int32_t lone_unnested_float(t_outlet *x, method fun, t_object *receiver,
                                              double f) noexcept
{
    if (sendstate_outermost_short()) [[likely]]
        return lone_outermost<FloatMethod>(fun, receiver, f);
    return checked_float(x, f);
}

}  // namespace

namespace {

// outlet_float when there is no lone cord of its kind to take, out of the way of the hop.
[[gnu::noinline]] int32_t unshort_float(t_outlet *x, double f) noexcept
{
    return checked_float(x, f);
}

}  // namespace

int32_t outlet_float(t_outlet *x, double f) noexcept
{
    const uintptr_t lone = lone_of(x);
    method fun;
    t_object *receiver;
    if (lone_pair(x, lone, OUTLET_KIND_FLOAT, &fun, &receiver)) [[likely]] {
        if (sendstate_nested_short()) [[likely]] {
            reinterpret_cast<FloatMethod>(fun)(receiver, f);
            return 1;
        }
        return lone_unnested_float(x, fun, receiver, f);
    }
    // A nested send out of an outlet without cords has nothing to do.
    if (lone == OUTLET_LONE_NONE && sendstate_nested_short()) return 1;
    return unshort_float(x, f);
}

namespace {

/* A list down a lone cord to a receiver with a "list" method of its class: what stdlist would
   call, found as lookup_cached finds it. Others (no such method, methods of the object's own)
   take the frame and stdlist. */
[[gnu::noinline]] int32_t lone_lookup_list(t_outlet *x, t_dll *node, int16_t ac,
                                          t_atom *av) noexcept
{
    t_symbol *list = names_made.list;
    method fun = lookup_cached(node, list, &t_dll::cached_lists);
    t_object *receiver = node->receiver;
    if (!fun || (object_class(receiver)->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS))
        return framed_list(x, ac, av);
    reinterpret_cast<ListMethod>(fun)(receiver, list, ac, av);
    return 1;
}

}  // namespace

int32_t outlet_list(t_outlet *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_dll *node = nullptr;
    if (ac > 0 && lone_cord(x, stack_here(), &node)) {
        if (!node) return 1;
        if (!sendstate_thread.busy)
            return as_outermost([x, ac, av] { return outlet_list(x, nullptr, ac, av); });
        return lone_lookup_list(x, node, ac, av);
    }
    return framed_list(x, ac, av);
}


int32_t outlet_anything(t_outlet *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    if (s == names().list) return outlet_list(x, s, ac, av);
    return send_anything(x, s, ac, av, 0);
}

int32_t outlet_anything_strict(t_outlet *x, t_symbol *s) noexcept
{
    return send_anything(x, s, 0, nullptr, 1);
}

int32_t outlet_grab(t_outlet *x, t_outlet *lent, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    return grab(x, x, lent, s, ac, av);
}

int32_t outlet_grab_leftmost(t_outlet *x, t_outlet *lent, t_symbol *s, int16_t ac,
                             t_atom *av) noexcept
{
    return grab(x, x, lent, s, ac, av, true);
}

int32_t outlet_grab_object(t_object *receiver, t_outlet *lent, t_outlet *stop, t_symbol *s,
                           int16_t ac, t_atom *av) noexcept
{
    if (!s || !liveobject_check(receiver)) return 0;
    grab_redirect(receiver, stop, lent, s, ac, av);
    return 1;
}

int32_t outlet_grab_through(t_outlet *x, t_outlet *lent, t_symbol *s, int16_t ac,
                            t_atom *av) noexcept
{
    if (!outlet_is(x) || (x->flags & OUTLET_FLAG_DISABLED)) return 0;
    for (t_dll *node = x->connections; node;) {
        t_dll *next = node->next;  // read first: the grab may cut this cord
        if (outlet_is(node->receiver))
            grab(reinterpret_cast<t_outlet *>(node->receiver), x, lent, s, ac, av);
        node = next;
    }
    return 1;
}

int32_t outlet_atoms(t_outlet *x, int16_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !av) return 0;
    switch (av[0].a_type) {
    case atomtype_long:
        if (ac == 1) return outlet_int(x, av[0].a_w.w_long);
        return outlet_list(x, names().list, ac, av);
    case atomtype_float:
        if (ac == 1) return outlet_float(x, av[0].a_w.w_float);
        return outlet_list(x, names().list, ac, av);
    case atomtype_sym:
        return outlet_anything(x, av[0].a_w.w_sym, static_cast<int16_t>(ac - 1), av + 1);
    default:
        return 0;
    }
}

void stdlist(t_object *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !liveobject_check(x)) return;
    const Names &n = names();
    t_class *c = object_class(x);
    if (!c || c->c_tiny) {
        reinterpret_cast<ListMethod>(getfn(x, n.list))(x, s, ac, av);
        return;
    }
    if (method list = zgetfn(x, n.list)) {
        reinterpret_cast<ListMethod>(list)(x, s, ac, av);
        return;
    }
    t_inlet *in = inlet_first(x);
    for (int32_t i = 1; i < ac && in; ++i) {
        t_inlet *next = inlet_next(in);  // read first: the delivery may change the chain
        if (av[i].a_type == atomtype_long) {
            inlet_int(in, av[i].a_w.w_long);
        } else if (av[i].a_type == atomtype_float) {
            inlet_float(in, av[i].a_w.w_float);
        }
        in = next;
    }
    if (av[0].a_type == atomtype_long) {
        reinterpret_cast<IntMethod>(getfn(x, n.integer))(x, av[0].a_w.w_long);
    } else if (av[0].a_type == atomtype_float) {
        reinterpret_cast<FloatMethod>(getfn(x, n.real))(x, av[0].a_w.w_float);
    }
}

void stdfloat(t_object *x, double f) noexcept
{
    reinterpret_cast<IntMethod>(egetfn(x, names().integer))(x, static_cast<t_atom_long>(f));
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
