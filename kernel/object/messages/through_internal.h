// SPDX-License-Identifier: GPL-3.0-or-later
/* Hub internals: the peer list's lock and size, which the tests reach, and the shared value of
   the value objects. */
#pragma once

#ifdef __cplusplus
#include <atomic>

#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/messages/sendstate_internal.h"
#endif
#include "platform/internal_api.h"
#include "zol_systhread.h"
#include "zol_through.h"

ZOL_EXTERN_C_BEGIN

/* Null until the first peer is made. */
ZOL_INTERNAL t_systhread_rwlock through_peerslock(t_through *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t through_peercount(t_through *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t through_refcount(t_through *x) ZOL_NOEXCEPT;

/* The value shared by the value objects of a name, kept in its main hub under a lock of the
   hub's own, so a store on one thread never frees atoms that a reader on another copies. Any
   thread. Store: 0, or -1 for a peer hub or when memory is short (a value of another size is
   then gone too); at most ZOL_THROUGH_VALUE_MAX atoms are kept. Copy: the stored count, with at most capacity atoms
   copied into buffer. */
#define ZOL_THROUGH_VALUE_MAX 32767
ZOL_INTERNAL int32_t through_value_store(t_through *x, int32_t ac, const t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t through_value_copy(t_through *x, t_atom *buffer,
                                        int32_t capacity) ZOL_NOEXCEPT;

/* Sends a message out of the hub's own outlet at once, as "bang", "int", "float", "list" or any
   other selector; nothing when no receiver is connected. The thread of the hub's scheduler. */
ZOL_INTERNAL void through_output(t_through *x, t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* The hub's clock function: takes out every queued message at once, sends them out in order and
   lets them go, so each one's done function runs when its last queue is through. */
ZOL_INTERNAL void through_flush(t_through *x) ZOL_NOEXCEPT;

/* The hub that serves the receivers of scheduler s: its peer hub, else the hub itself. */
ZOL_INTERNAL t_through *through_peer(t_through *x, t_scheduler *s) ZOL_NOEXCEPT;
/* The outlet that serves the receivers of scheduler s: its peer hub's, else the hub's own. */
ZOL_INTERNAL struct outlet *through_outlet(t_through *x, t_scheduler *s) ZOL_NOEXCEPT;

/* A sender's copy of where its hub hands an int on: the target of the hub's lone receiver, kept
   beside the sender so that its int goes there without reading the hub. stamp is the delivery
   edition when it was taken (0: none); every change to what the hub reaches, a free of any
   object among them, moves it. */
typedef struct through_intcache {
    method fun;
    t_object *target;
    uint64_t stamp;
} t_through_intcache;

/* through_sendint as the last step of a method, answering what a method answers: a lone
   receiver's target is called at once where it can be, and then kept in *cache (null: keep
   nothing). */
ZOL_INTERNAL void *through_sendint_last(t_through *x, t_scheduler *s, t_object *target,
                                        t_atom_long n, t_through_intcache *cache) ZOL_NOEXCEPT;

/* Set-up, before any send: the int method of the class that hands an int on by name ending in
   a jump (through_intcache). It is never kept as a receiver's target: a loop of names through
   it would run without growing the stack, and the stack guard could never end it. */
ZOL_INTERNAL void through_setnamedint(method fun) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
/* Whether the copy still holds and this send may use it: the main thread inside a send, with
   nothing watched and the stack far from its guard (the short way the hub would take). A copy
   is only kept while nothing watches, and a change of the watch moves the edition, so the
   stamp answers for the watch too. Only the main thread writes the copy; another thread reads
   no more than its stamp. */
[[gnu::always_inline]] inline bool through_intcache_holds(t_through_intcache *cache)
{
    return std::atomic_ref<uint64_t>(cache->stamp).load(std::memory_order_relaxed) ==
               delivery_edition() &&
           sendstate_main_stack_short();
}

/* Main thread: keeps fun and target under stamp, the edition read before they were found
   (and before the watch was found clear), so a change meanwhile leaves the copy stale. */
inline void through_intcache_keep(t_through_intcache *cache, method fun, t_object *target,
                                  uint64_t stamp)
{
    cache->fun = fun;
    cache->target = target;
    std::atomic_ref<uint64_t>(cache->stamp).store(stamp, std::memory_order_relaxed);
}
#endif
