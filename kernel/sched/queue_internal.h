// SPDX-License-Identifier: GPL-3.0-or-later
/* The queues' calls inside the runtime: class set-up at start, the passes the main-thread pump
   runs, the hooks the pump and the scheduler install, and the owner purge freeobject runs. */
#pragma once

#include "platform/internal_api.h"
#include "zol_sched.h"

ZOL_EXTERN_C_BEGIN

/* Kernel start (obex_init), main thread: the record classes behind qelems and deferred calls. */
ZOL_INTERNAL void qelem_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void defer_initclass(void) ZOL_NOEXCEPT;
/* Scheduler start, main thread: the "sysqelem" class and its list. A second call does nothing. */
ZOL_INTERNAL void sysqelem_initclass(void) ZOL_NOEXCEPT;

/* Records the owner in the element and marks the owner's per-object flags so that freeing it
   purges its elements. Bound to "qelem_setowner" on the first qelem_new. */
ZOL_INTERNAL void qelem_setowner(t_qelem *q, t_object *owner) ZOL_NOEXCEPT;
/* freeobject, for an object marked as owning elements: takes every element it owns out of the
   queue and frees those that carry a deferred call. */
ZOL_INTERNAL void qelem_purgeowner(t_object *x) ZOL_NOEXCEPT;

/* One queue pass. Main thread, no lock held. */
ZOL_INTERNAL void sched_dequeue(void) ZOL_NOEXCEPT;
/* Sets the queue-disabled flag (no element runs while it is set); returns the previous one.
   The scheduler's start binds it to "sched_disablequeue". */
ZOL_INTERNAL int32_t sched_queue_disable(int32_t flag) ZOL_NOEXCEPT;

/* Which pass a wake-up of the main-thread pump is for: a queue, or the scheduler tick (asked by
   the system timer when a clock is due). */
enum { SCHED_WAKE_QUEUE = 0, SCHED_WAKE_SYSQELEM = 1, SCHED_WAKE_SCHEDULER = 2 };
typedef void (*t_sched_wakehook)(void);
/* The pump's wake-ups, called from any thread with no queue lock held; null removes one. */
ZOL_INTERNAL void sched_setwakehook(int32_t which, t_sched_wakehook hook) ZOL_NOEXCEPT;
ZOL_INTERNAL void sched_wake(int32_t which) ZOL_NOEXCEPT;
/* The halt check asked at the start of every queue pass and the halt it triggers; until they
   are installed the check answers 0. */
ZOL_INTERNAL void sched_sethaltcheck(int32_t (*check)(void), void (*halt)(void)) ZOL_NOEXCEPT;

/* The function of every deferred call's element: runs the call unless its owner is gone, then
   frees the record. Main thread. */
ZOL_INTERNAL void defer_execute(void *record) ZOL_NOEXCEPT;
/* Nonzero for a live deferred-call record. */
ZOL_INTERNAL int32_t defer_isrecord(void *record) ZOL_NOEXCEPT;
/* The destructor's part the queue needs: frees a record (its atoms and its element). */
ZOL_INTERNAL void defer_free(void *record) ZOL_NOEXCEPT;

/* One system queue pass. Main thread. */
ZOL_INTERNAL void sysqelem_service(void) ZOL_NOEXCEPT;
/* The most system elements one pass runs (1000 at start); 0 or less leaves it. Returns the
   throttle now in force; *old_value gets the one before. */
ZOL_INTERNAL int32_t sysqelem_setthrottle(int32_t new_value, int32_t *old_value) ZOL_NOEXCEPT;
/* The refresh interval in ms: a pass runs only when more than this has gone by since the last
   one. Any thread; a new value counts from the next pass. */
ZOL_INTERNAL void sysqelem_setinterval(double milliseconds) ZOL_NOEXCEPT;
ZOL_INTERNAL double sysqelem_getinterval(void) ZOL_NOEXCEPT;
/* The millisecond clock the pass spacing is measured on; null restores the monotonic clock. */
ZOL_INTERNAL void sysqelem_settimesource(double (*now_ms)(void)) ZOL_NOEXCEPT;
/* Elements waiting on the system queue. */
ZOL_INTERNAL int32_t sysqelem_count(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
