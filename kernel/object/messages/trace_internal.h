// SPDX-License-Identifier: GPL-3.0-or-later
/* What the send path needs of the tracer and the last-message record. One word says whether
   either is on and whether any thread unwinds from an overflow, so a plain send pays one load
   and one predictable branch; the rest is reached only when the word is set. */
#pragma once

#include <atomic>
#include <cstdint>

#include "kernel/object/messages/delivery_edition_internal.h"
#include "platform/internal_api.h"
#include "zol_trace.h"

/* The low byte of send_watch holds these bits; the rest counts overflows (sendstate_internal.h). */
enum : uint32_t {
    SEND_HOOK_TRACE = 0x1,
    SEND_HOOK_PROBE = 0x2,
    SEND_HOOK_MONITORS = 0x4,  // some connection somewhere has a monitor (dll.cpp)
    SEND_HOOKS = 0xff
};

/* Relaxed: lone flags and a count changed with atomic read-modify-writes; a send that misses a
   change by one message is harmless. Zero while nothing watches the send path. Private to the
   library, so its sends read it directly rather than through the symbol table; programs
   outside it read it through send_watch_read(). */
#ifdef ZOL_BUILDING_API
extern __attribute__((visibility("hidden"))) std::atomic<uint32_t> send_watch;

inline uint32_t send_watch_now()
{
    return send_watch.load(std::memory_order_relaxed);
}

inline void send_hooks_set(uint32_t hook, bool on)
{
    if (on) send_watch.fetch_or(hook, std::memory_order_relaxed);
    else send_watch.fetch_and(~hook, std::memory_order_relaxed);
    // After the word: a kept target, taken while nothing watched, no longer holds.
    delivery_edition_bump();
}
#endif

ZOL_INTERNAL uint32_t send_watch_read() noexcept;

#ifndef ZOL_BUILDING_API
inline uint32_t send_watch_now()
{
    return send_watch_read();
}
#endif

inline uint8_t send_hooks_get()
{
    return static_cast<uint8_t>(send_watch_now() & SEND_HOOKS);
}

/* The stack a send is traced on, or null when this send is not traced (tracing off, or a
   thread other than the main one while scheduler work runs on its own thread). *dropped is set
   when the send must deliver nothing (paused, or aborting this chain). */
ZOL_INTERNAL t_msg_stack *trace_sendbegin(t_outlet *x, t_symbol *selector, int32_t ac,
                                          const t_atom *av, bool *dropped) noexcept;
/* Before each delivery of a traced send: names the receiver, may pause. TRACE_DROP when the
   rest of the chain is to be dropped, TRACE_RESUMED after a pause (the connection may be gone:
   the caller checks), else TRACE_DELIVER. */
enum : int32_t { TRACE_DROP = 0, TRACE_DELIVER = 1, TRACE_RESUMED = 2 };
ZOL_INTERNAL int32_t trace_deliver(t_msg_stack *stack, t_dll *connection) noexcept;
/* After the last delivery of a traced send; outermost when no other send encloses it. */
ZOL_INTERNAL void trace_sendend(t_msg_stack *stack, bool outermost) noexcept;

/* outlet_eventprobe_record for an outlet the send path already trusts. */
ZOL_INTERNAL void outlet_eventprobe_recordsend(t_outlet *x, t_symbol *selector, int32_t ac,
                                               const t_atom *av) noexcept;
/* Frees an outlet's last-message record (the outlet is being freed). */
ZOL_INTERNAL void outlet_eventprobe_release(void *record) noexcept;
/* The record slot of an outlet and whether it has connections, for code that does not see its
   layout (outlet_record_internal.h). */
ZOL_INTERNAL void **outlet_proberecord(t_outlet *x) noexcept;
ZOL_INTERNAL bool outlet_hasconnections(t_outlet *x) noexcept;
