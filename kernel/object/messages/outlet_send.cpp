// SPDX-License-Identifier: GPL-3.0-or-later
/* The send path: outlet_bang, int, float, list and anything, the grabs, and stdlist. An outlet
   serves its connections from the head, depth first; a typed outlet delivers to the method
   each cord cached when it was made, an untyped one looks the receiver's method up per send
   and keeps it in the cord while the receiver and its class's list stay the same. Sending
   takes no lock and allocates nothing. The stack guard and the overflow shutdown live in
   sendstate.cpp; a send goes through one frame that consults them, except a send down a lone
   cord with nothing to trace, record, report or hand back to a proxy, which checks the same
   state inline and skips the frame. A monitored connection hears each message before its
   receiver. A grab lends the sender's outlets to the receiver for one call by swapping their
   cords into the receiver's own outlets. The tracer and the last-message record hook into the
   frame behind one flag test (trace_internal.h); while either is on, a send may take their
   locks and allocate; strict sends and grabs leave the last-message record alone. */
#include "kernel/object/messages/outlet_internal.h"

#include <atomic>
#include <type_traits>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/messages/outlet_record_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "kernel/object/messages/trace_internal.h"
#include "zol_post.h"

using namespace outlet_record;

namespace {

constexpr int grab_pairs_max = 60;  // outlets one grab lends at most; the rest are not

using BangMethod = void *(*)(void *);
using IntMethod = void *(*)(void *, t_atom_long);
using FloatMethod = void *(*)(void *, double);
using ListMethod = void *(*)(void *, t_symbol *, int32_t, t_atom *);


// Whether node is still one of x's connections, without reading either unless it is live.
bool still_connected(t_outlet *x, t_dll *node)
{
    if (!outlet_is(x)) return false;
    for (t_dll *n = x->connections; n; n = n->next) {
        if (n == node) return true;
    }
    return false;
}

/* The frame */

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
    if (sendstate_stack_exhausted(state, sendstate_stack_here())) {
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
            // The delivery may have cut cords; those after this one are kept until the
            // outermost send ends, still leading on to the rest.
            while (next && dll_isretired(next)) next = next->next;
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
    sendstate_leave(state);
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

/* The typed sends */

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
    state->mainfloor = state->stacklimit | (static_cast<t_ptr_uint>(state->on_main) - 1);
    int32_t result = send();
    sendstate_leave(state);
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
    if (!lone_cord(x, sendstate_stack_here(), &node)) return framed_bang(x);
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
    if (!lone_cord(x, sendstate_stack_here(), &node)) return framed_int(x, n);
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

int32_t outlet_int_insend(t_outlet *x, t_atom_long n) noexcept
{
    // What lone_cord asks beyond what the caller knows: one cord, not monitored, the outlet on
    // and no proxy's inlet number to keep.
    t_dll *node = x->connections;
    if (node && !node->next && !(x->flags & OUTLET_FLAG_DISABLED) &&
        !sendstate_thread.inlet_number && !monitored(node)) [[likely]] {
        method fun = x->type == names_made.integer && node->fun
                         ? node->fun
                         : cached_method(node, &t_dll::cached_int);
        if (fun) [[likely]] {
            reinterpret_cast<IntMethod>(fun)(node->receiver, n);
            return 1;
        }
    }
    return outlet_int(x, n);
}

method outlet_int_target(t_outlet *x, t_object **receiver) noexcept
{
    t_dll *node = x->connections;
    *receiver = nullptr;
    if (!node || node->next || (x->flags & OUTLET_FLAG_DISABLED)) return nullptr;
    method fun = node->fun;
    if (x->type != names_made.integer || !fun) {
        // Only a method kept in the cord: one an object carries itself may change unseen.
        lookup_cached(node, names_made.integer, &t_dll::cached_int);
        fun = cached_method(node, &t_dll::cached_int);
    }
    if (fun) *receiver = node->receiver;
    return fun;
}

method outlet_lone_target(t_outlet *x, t_object **receiver) noexcept
{
    method fun = nullptr;
    if (!lone_pair(x, lone_of(x), OUTLET_KIND_MASK, &fun, receiver)) {
        *receiver = nullptr;
        return nullptr;
    }
    return fun;
}

method outlet_list_target(t_outlet *x, t_object **receiver) noexcept
{
    *receiver = nullptr;
    t_dll *node = x->connections;
    if (!node || node->next || (x->flags & OUTLET_FLAG_DISABLED) || monitored(node))
        return nullptr;
    method fun = lookup_cached(node, names().list, &t_dll::cached_lists);
    // Only a method of the class: one an object carries itself is looked up per message.
    if (!fun || cached_method(node, &t_dll::cached_lists) != fun) return nullptr;
    *receiver = node->receiver;
    return fun;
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
    if (!lone_cord(x, sendstate_stack_here(), &node)) return framed_float(x, f);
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

namespace {

[[gnu::noinline]] int32_t unshort_list(t_outlet *x, int16_t ac, t_atom *av) noexcept
{
    t_dll *node = nullptr;
    if (ac > 0 && lone_cord(x, sendstate_stack_here(), &node)) {
        if (!node) return 1;
        if (!sendstate_thread.busy)
            return as_outermost([x, ac, av] { return outlet_list(x, nullptr, ac, av); });
        // The entry kept in the cord while it holds, without the look-up's calls.
        if (method fun = cached_method(node, &t_dll::cached_lists)) [[likely]] {
            reinterpret_cast<ListMethod>(fun)(node->receiver, names_made.list, ac, av);
            return 1;
        }
        return lone_lookup_list(x, node, ac, av);
    }
    return framed_list(x, ac, av);
}

}  // namespace

int32_t outlet_list(t_outlet *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    // A nested list down a lone cord into the receiver's kept "list" entry: the thread tested
    // with one compare, as the typed sends do (no monitor anywhere while the watch word is 0).
    if (ac > 0 && x && sendstate_nested_short()) [[likely]] {
        t_dll *node = x->connections;
        if (node && !node->next && !(x->flags & OUTLET_FLAG_DISABLED)) [[likely]] {
            if (method fun = cached_method(node, &t_dll::cached_lists)) [[likely]] {
                reinterpret_cast<ListMethod>(fun)(node->receiver, names_made.list, ac, av);
                return 1;
            }
        }
    }
    return unshort_list(x, ac, av);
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
    // Busy throughout, as a send is: cords the grabs cut are kept until the walk is done.
    sendstate *state = &sendstate_thread;
    const bool outermost = !state->busy;
    if (outermost) sendstate_setbusy(state, 1);
    for (t_dll *node = x->connections; node;) {
        t_dll *next = node->next;  // read first: the grab may cut this cord
        if (outlet_is(node->receiver))
            grab(reinterpret_cast<t_outlet *>(node->receiver), x, lent, s, ac, av);
        while (next && dll_isretired(next)) next = next->next;
        node = next;
    }
    if (outermost) {
        sendstate_leave(state);
        if (state->overflowed) sendstate_overflowdone(state);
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
