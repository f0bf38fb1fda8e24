// SPDX-License-Identifier: GPL-3.0-or-later
/* The send path's guard: each thread's send state (depth, stack limit, overflow marks), the
   process-wide overflow count, and the shutdown of a top patcher's outlets after a stack
   overflow until the user clears the message. */
#pragma once

#include <atomic>

#include "kernel/object/messages/trace_internal.h"
#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_systhread.h"

struct sendstate {
    /* A nested send from a frame above this may go straight down a lone cord: the stack limit
       while busy and outside a proxy delivery, else all ones. Kept by sendstate_refloor()
       wherever one of the three changes, so the short way tests the thread with one compare. */
    t_ptr_uint shortfloor;
    /* The same for the outermost send: the stack limit while neither busy nor in a proxy
       delivery. A word of its own, as busy is written narrow just before it is read. */
    t_ptr_uint outerfloor;
    /* shortfloor on the thread known to be the main one, all ones on any other: a main-thread
       short way tests the thread with the same one compare. */
    t_ptr_uint mainfloor;
    int32_t busy;         /* 1 while a send is in progress on this thread */
    int32_t inlet_number; /* of the proxy delivery running on this thread, 0 outside one */
    t_ptr_uint stacklimit;/* a send whose frame is not above this is refused; unknown at first */
    t_object *overflowed_owner; /* the owner whose send found the stack exhausted */
    int32_t overflowed;   /* 1 while this thread unwinds from an overflow */
    int32_t on_main;      /* 1 once this thread is known to be the main one */
    /* Cords cut on this thread while it was busy: a send below may still stand on one, so
       they are freed when the outermost send ends (dll_retire). */
    struct dll *retired;
};

/* The inlet number lives here so the send path finds it beside the rest: only while it is
   non-zero can a send have an inlet number to hand back to a proxy delivery. */

/* The stack limit of a thread that has not sent yet: every frame is at or below it, so its
   first send takes the slow test, which learns the real limit. */
constexpr t_ptr_uint sendstate_limit_unknown = ~t_ptr_uint{0};

/* Threads unwinding from an overflow plus patchers shut down; 0 in the normal case. Counted
   in send_watch above its hook bits, so a plain send tests both with one load; read relaxed,
   since a stale 0 only lets one more message by. */
constexpr uint32_t sendstate_overflow_unit = SEND_HOOKS + 1;

inline int32_t sendstate_overflows()
{
    return static_cast<int32_t>(send_watch_now() /
                                sendstate_overflow_unit);
}

#ifdef ZOL_BUILDING_API
inline void sendstate_overflows_add(int32_t n)
{
    send_watch.fetch_add(static_cast<uint32_t>(n) * sendstate_overflow_unit,
                         std::memory_order_relaxed);
    delivery_edition_bump();  // as send_hooks_set
}
#endif


ZOL_EXTERN_C_BEGIN

/* The slow side of the stack test: fills in the thread's limit on its first send, then tests
   the frame against it. */
ZOL_INTERNAL bool sendstate_checkstack(struct sendstate *state, const void *frame) ZOL_NOEXCEPT;
/* Nonzero when the owner's outlets must stay silent: this thread unwinds from an overflow or
   its top patcher is shut down. Only worth asking while the overflow count is non-zero. */
ZOL_INTERNAL int32_t sendstate_blocked(struct sendstate *state, t_object *owner) ZOL_NOEXCEPT;
/* The stack is exhausted for a send of owner's: mark the thread as unwinding. */
ZOL_INTERNAL void sendstate_overflow(struct sendstate *state, t_object *owner) ZOL_NOEXCEPT;
/* The outermost send has ended after an overflow: shut down the owner's top patcher now and
   queue the message for the main thread, once per top patcher until cleared. Any thread. */
ZOL_INTERNAL void outlet_reportoverflow(t_object *owner) ZOL_NOEXCEPT;
/* The end of the outermost send of a thread that overflowed: reports it (outlet_reportoverflow)
   and clears the thread's marks. */
ZOL_INTERNAL void sendstate_overflowdone(struct sendstate *state) ZOL_NOEXCEPT;
/* Kernel initialisation: makes class "outlet_error_listener". */
ZOL_INTERNAL void outlet_error_listener_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* This thread's send state. Initial-exec and inline: the send path must not pay for a call or
   a lookup. The library is loaded with the program, so static TLS is available. */
extern __attribute__((tls_model("initial-exec"))) thread_local constinit struct sendstate
    sendstate_thread;

inline void sendstate_refloor(struct sendstate *state)
{
    // All ones in a proxy delivery, without a branch: the end of every outermost send runs this.
    const t_ptr_uint limit =
        state->stacklimit | (t_ptr_uint{0} - static_cast<t_ptr_uint>(state->inlet_number != 0));
    state->shortfloor = state->busy ? limit : sendstate_limit_unknown;
    state->outerfloor = state->busy ? sendstate_limit_unknown : limit;
    state->mainfloor = state->shortfloor | (static_cast<t_ptr_uint>(state->on_main) - 1);
}
inline void sendstate_setbusy(struct sendstate *state, int32_t busy)
{
    state->busy = busy;
    sendstate_refloor(state);
}
/* The end of the outermost send: the cords cut meanwhile can go now. */
ZOL_INTERNAL void sendstate_freeretired(struct sendstate *state) ZOL_NOEXCEPT;
/* Leaves the outermost send: no longer busy, and the cords cut inside it freed. */
inline void sendstate_leave(struct sendstate *state)
{
    sendstate_setbusy(state, 0);
    if (__builtin_expect(state->retired != nullptr, 0)) sendstate_freeretired(state);
}
inline void sendstate_setinlet(struct sendstate *state, int32_t number)
{
    state->inlet_number = number;
    if (number == 0) {
        sendstate_refloor(state);
        return;
    }
    // What sendstate_refloor gives in a proxy delivery, written without working it out: every
    // proxied message pays this twice.
    state->shortfloor = sendstate_limit_unknown;
    state->outerfloor = sendstate_limit_unknown;
    state->mainfloor = sendstate_limit_unknown;
}

/* A floor that no frame is above while the watch word is non-zero: the word negated is then
   above every stack address, so one compare tests the stack and the watch word together. */
inline t_ptr_uint sendstate_watched(t_ptr_uint floor)
{
    static_assert(sizeof(t_ptr_uint) > sizeof(uint32_t), "the negated word must top the stack");
    return floor | (t_ptr_uint{0} - send_watch_now());
}

/* Whether the caller's stack pointer is above floor. On x86-64 the compare takes the stack
   pointer itself, so the hop spends no register on a copy of it. */
[[gnu::always_inline]] inline bool sendstate_stack_above(t_ptr_uint floor)
{
#if defined(__x86_64__) && defined(__GCC_ASM_FLAG_OUTPUTS__)
    bool above;
    asm("cmp %1, %%rsp" : "=@cca"(above) : "r"(floor));
    return above;
#else
    return reinterpret_cast<t_ptr_uint>(__builtin_frame_address(0)) > floor;
#endif
}

/* Whether a send from here may go straight down its lone cord as a nested send: nothing
   watches sends, the thread is inside a send but outside a proxy delivery, and the stack has
   room. */
[[gnu::always_inline]] inline bool sendstate_nested_short()
{
    return sendstate_stack_above(sendstate_watched(sendstate_thread.shortfloor));
}

/* sendstate_nested_short on the main thread only. */
[[gnu::always_inline]] inline bool sendstate_nested_short_main()
{
    return sendstate_stack_above(sendstate_watched(sendstate_thread.mainfloor));
}

/* The thread's side of sendstate_nested_short_main alone, for a caller whose kept stamp
   already says that nothing watched sends since it was taken (the watch word's changes move
   the delivery edition). */
[[gnu::always_inline]] inline bool sendstate_main_stack_short()
{
    return sendstate_stack_above(sendstate_thread.mainfloor);
}

/* Whether this thread is the main one, found out on its first asking (the main floor then
   follows): the short ways kept for the main thread open only once it has asked. */
inline bool sendstate_learn_main() noexcept
{
    sendstate &state = sendstate_thread;
    if (__builtin_expect(state.on_main == 0, 0)) {
        state.on_main = systhread_ismainthread() ? 1 : 0;
        sendstate_refloor(&state);
    }
    return state.on_main != 0;
}

/* The same as the outermost send of the thread: outside any send and proxy delivery. */
[[gnu::always_inline]] inline bool sendstate_outermost_short()
{
    return sendstate_stack_above(sendstate_watched(sendstate_thread.outerfloor));
}

/* The send frame's stack test: the frame of the caller against the thread's limit. One compare
   while the frame is above a known limit. */
/* Where this frame is on the stack, for the stack guard: the stack pointer, read without making
   the function keep a frame pointer, so the common hop stays a leaf around its one call. */
[[gnu::always_inline]] inline const void *sendstate_stack_here()
{
#if defined(__x86_64__)
    const void *at;
    asm("mov %%rsp, %0" : "=r"(at));
    return at;
#else
    return __builtin_frame_address(0);
#endif
}

inline bool sendstate_stack_exhausted(struct sendstate *state, const void *frame)
{
    if (__builtin_expect(reinterpret_cast<t_ptr_uint>(frame) > state->stacklimit, 1))
        return false;
    return sendstate_checkstack(state, frame);
}

/* The outermost frame held around a call that is not itself a send (a clock's function): the
   sends it makes are nested, so a send down a lone cord takes the short way, and what the end of
   the outermost send does happens once the call returns. False, holding nothing, inside a send
   or while the tracer or the probe listens (they mark the outermost send of a chain). */
inline bool sendstate_holdframe()
{
    sendstate &state = sendstate_thread;
    if (state.busy || send_hooks_get()) return false;
    sendstate_setbusy(&state, 1);
    return true;
}
inline void sendstate_releaseframe()
{
    sendstate &state = sendstate_thread;
    sendstate_leave(&state);
    if (__builtin_expect(state.overflowed, 0)) sendstate_overflowdone(&state);
}
