// SPDX-License-Identifier: GPL-3.0-or-later
/* The send path's guard: each thread's send state (depth, stack limit, overflow marks), the
   process-wide overflow count, and the shutdown of a top patcher's outlets after a stack
   overflow until the user clears the message. */
#pragma once

#include <atomic>

#include "platform/internal_api.h"
#include "zol_object.h"

struct sendstate {
    int32_t depth;        /* sends in progress on this thread */
    t_ptr_uint stacklimit;/* a send whose frame is not above this is refused; 0 until known */
    t_object *overflowed_owner; /* the owner whose send found the stack exhausted */
    int32_t overflowed;   /* 1 while this thread unwinds from an overflow */
};

/* Threads unwinding from an overflow plus patchers shut down; 0 in the normal case. Changed
   with atomic increments only; read relaxed, since a stale 0 only lets one more message by. */
ZOL_INTERNAL extern std::atomic<int32_t> sendstate_overflowcount;

ZOL_EXTERN_C_BEGIN

/* The first use on a thread fills in its stack limit. */
ZOL_INTERNAL struct sendstate *sendstate_init(void) ZOL_NOEXCEPT;
/* Nonzero when the owner's outlets must stay silent: this thread unwinds from an overflow or
   its top patcher is shut down. Only worth asking while the overflow count is non-zero. */
ZOL_INTERNAL int32_t sendstate_blocked(struct sendstate *state, t_object *owner) ZOL_NOEXCEPT;
/* The stack is exhausted for a send of owner's: mark the thread as unwinding. */
ZOL_INTERNAL void sendstate_overflow(struct sendstate *state, t_object *owner) ZOL_NOEXCEPT;
/* The outermost send has ended after an overflow: shut down the owner's top patcher now and
   queue the message for the main thread, once per top patcher until cleared. Any thread. */
ZOL_INTERNAL void outlet_reportoverflow(t_object *owner) ZOL_NOEXCEPT;
/* Kernel initialisation: makes class "outlet_error_listener". */
ZOL_INTERNAL void outlet_error_listener_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* This thread's send state. Initial-exec and inline: the send path must not pay for a call or
   a lookup. The library is loaded with the program, so static TLS is available. */
extern __attribute__((tls_model("initial-exec"))) thread_local constinit struct sendstate
    sendstate_thread;

inline struct sendstate *sendstate_get()
{
    return sendstate_thread.stacklimit ? &sendstate_thread : sendstate_init();
}

/* The send frame's stack test: the frame of the caller against the thread's limit. */
inline bool sendstate_stack_exhausted(const struct sendstate *state, const void *frame)
{
    return reinterpret_cast<t_ptr_uint>(frame) <= state->stacklimit;
}
