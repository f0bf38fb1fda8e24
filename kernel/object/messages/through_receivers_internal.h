// SPDX-License-Identifier: GPL-3.0-or-later
/* Every receiver a main-thread send reaches, as one flat list in the order the hubs' outlets
   serve them: the main hub's receivers newest first, then each peer's in the order the peers
   were made. A main-thread send then goes straight into each receiver's outlet instead of
   through the hubs' outlets and a cord per receiver. The outlets stay the record of the
   connections: the list only mirrors what through_add and through_remove did to them (so
   receivers subscribe only through those). The short way is taken only where it gives what
   the outlets would: every receiver an outlet, the sender inside a send, nothing traced,
   recorded or monitored, no stack overflow near or being unwound. The list lives in the main hub and only the main
   thread walks it; every change publishes a new immutable list, and the old one is freed at
   once when no walk can hold it, else retired until the walks have ended. An int goes
   further: the list keeps each receiver's final target (its outlet's one cord and method),
   valid while no cord, outlet or class method has changed and no object has been freed. */
#pragma once

#include <atomic>
#include <cstdint>

#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "kernel/object/messages/trace_internal.h"
#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_systhread.h"

/* Sends a message the list cannot serve through the hub's outlets instead. */
using ThroughFallback = void (*)(void *hub, t_symbol *s, int32_t ac, t_atom *av);

struct ReceiverList;

struct ThroughReceivers {
    ReceiverList *current;  /* null while nobody listens; atomic */
    ReceiverList *retired;  /* lists a walk may still hold; under lock */
    int32_t has_retired;    /* retired is not empty; atomic */
    int32_t walks;          /* main-thread walks under way; main thread only */
    int32_t broken;         /* a change could not be mirrored, or no lock: the short way stays
                               shut; atomic */
    t_critical lock;
    ThroughFallback fallback;
    void *hub;              /* the main hub, for the fallback */
    /* The current list while it holds one outlet and can serve without a walk (nothing
       retired, not shut), else null; atomic. Only the main thread uses it. */
    ReceiverList *lone;
};

// noexcept: the call may then end its caller with a jump.
using ReceiverIntMethod = void *(*)(void *, t_atom_long) noexcept;

struct ReceiverEntry {
    const void *hub;
    int32_t rank;
    void *receiver;
    /* Where an int out of the receiver goes (outlet_int_target), taken at the list's target
       edition; where the outlet takes its own way, a function that sends it there. */
    method int_fun;
    t_object *int_target;
};

/* One immutable list (sysmem block); only the live epoch and the int targets change, on the
   main thread. */
struct ReceiverList {
    ReceiverList *next_retired;
    uint64_t live_epoch;     /* liveobject_epoch() when every receiver was last found live */
    /* delivery_edition() when the int targets were taken, 0 never: it only grows, and moves
       with every free, so the same count later means no target has changed or gone. */
    uint64_t target_stamp;
    int32_t count;
    int32_t outlets_only;    /* every receiver is an outlet */
    ReceiverEntry entries[1];
};

/* An empty list for hub, whose messages go through the fallback while the list cannot serve;
   one not kept (kept 0) never serves. Freeing it frees what it holds. */
ZOL_INTERNAL void through_receivers_init(ThroughReceivers *set, ThroughFallback fallback,
                                         void *hub, bool kept) noexcept;
ZOL_INTERNAL void through_receivers_free(ThroughReceivers *set) noexcept;

/* The receiver was just connected to, or taken from, the outlet of hub (the main hub or one of
   its peers). rank orders the hubs: 0 for the main hub, then each peer's above those made
   before it. Any thread. */
ZOL_INTERNAL void through_receivers_added(ThroughReceivers *set, const void *hub, int32_t rank,
                                          void *receiver) noexcept;
ZOL_INTERNAL void through_receivers_removed(ThroughReceivers *set, const void *hub,
                                            void *receiver) noexcept;
/* The hub is going: whatever is left of its receivers leaves the list. */
ZOL_INTERNAL void through_receivers_dropped(ThroughReceivers *set, const void *hub) noexcept;

/* Whether this main-thread send may take the short way at all: it runs inside a send (the
   outermost one has the frame's closing work), with nothing traced or recorded and no stack
   overflow being unwound. */
inline bool through_receivers_open() noexcept
{
    // The watch word: no tracer, probe or monitor anywhere, no overflow being unwound.
    return sendstate_thread.busy && send_watch_now() == 0;
}

/* Whether this thread is the main one, asked of systhread once it is: the main thread never
   changes, and the send path must not pay for the call on every message. Kept in the send
   state, so that the short way reads it from the line it reads anyway. */
inline bool through_receivers_on_main() noexcept
{
    return sendstate_learn_main();
}

/* The same answer without asking: true once through_receivers_on_main has found this thread
   to be the main one. For a caller that must make no call on its way. */
inline bool through_receivers_known_main() noexcept
{
    return sendstate_thread.on_main != 0;
}

/* Main thread, the short way open: the message into every receiver's outlet, or, where the
   list cannot serve (a receiver that is not an outlet, or is freed; a list that could not be
   kept), through the fallback. A receiver taken out by an earlier one's delivery is skipped;
   one added meanwhile hears the next message, as with the outlets. */
ZOL_INTERNAL void through_receivers_send(ThroughReceivers *set, t_symbol *s, int32_t ac,
                                         t_atom *av) noexcept;

/* Whether the list's int targets still hold: no cord, outlet or method changed, and no object
   freed, since they were taken. */
inline bool through_receivers_targets_hold(const ReceiverList *list) noexcept
{
    return list->target_stamp == delivery_edition();
}

/* through_receivers_send of one int. */
ZOL_INTERNAL void through_receivers_sendint_listed(ThroughReceivers *set,
                                                   t_atom_long n) noexcept;

/* Whether the thread may take the short way to a lone receiver (main thread, inside a send,
   nothing watched, the stack far from its guard) and the set has one whose target holds: its
   target then in *fun and *target. Nothing of the list may be read after the target is called,
   which may replace it. */
[[gnu::always_inline]] inline bool through_receivers_lone_target(ThroughReceivers *set,
                                                                 ReceiverIntMethod *fun,
                                                                 t_object **target) noexcept
{
    if (!sendstate_nested_short_main()) return false;
    // Acquire: pairs with the release that published it, so its entries are complete.
    const ReceiverList *list =
        std::atomic_ref<ReceiverList *>(set->lone).load(std::memory_order_acquire);
    if (!list || !through_receivers_targets_hold(list)) return false;
    *target = list->entries[0].int_target;
    *fun = reinterpret_cast<ReceiverIntMethod>(list->entries[0].int_fun);
    return true;
}

/* The message out of an outlet under the send call for its selector. */
ZOL_INTERNAL void through_outlet_message(t_outlet *o, t_symbol *s, int32_t ac,
                                         t_atom *av) noexcept;
