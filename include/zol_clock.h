// SPDX-License-Identifier: GPL-3.0-or-later
/* Clocks and schedulers: timed callbacks. A clock holds a function and its argument; setting it
   puts it, in time order, on its scheduler's clock list, and when that scheduler's logical time
   reaches the clock's time the function runs on the thread servicing the scheduler (or, for a
   clock with a queue element, later on the main thread). The global scheduler is serviced by
   the scheduler tick; further schedulers are either chained to it or run by their owner. Times
   are milliseconds of logical time. Scheduled calls are to clocks what deferred calls are to
   queue elements: a one-shot call with a copy of its atoms, run on the owner's scheduler. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct clock t_clock;
typedef struct scheduler t_scheduler;

/* A clock's function is called as function(argument). */

/* Any thread. A new clock is unset; when the argument is a live object it becomes the owner,
   and freeing the owner takes the clock off its list. Free it with object_free. Null when the
   kernel is not started or memory is short. A clock made with a null scheduler cannot be set. */
ZOL_API t_clock *clock_new(void *argument, method function) ZOL_NOEXCEPT;
ZOL_API t_clock *clock_new_withscheduler(void *argument, method function,
                                         t_scheduler *scheduler) ZOL_NOEXCEPT;
/* Relative to the clock's scheduler's current time; a negative delay counts as 0. */
ZOL_API void clock_delay(t_clock *c, int32_t milliseconds) ZOL_NOEXCEPT;
ZOL_API void clock_fdelay(t_clock *c, double milliseconds) ZOL_NOEXCEPT;
/* The offset only orders clocks due at one time: lower offsets run first, equal ones in the
   order they were set; the time the function sees is the time without the offset. */
ZOL_API void clock_fdelay2(t_clock *c, double milliseconds, double offset) ZOL_NOEXCEPT;
/* At an absolute logical time. Setting a set clock moves it. */
ZOL_API void clock_set(t_clock *c, int32_t time) ZOL_NOEXCEPT;
ZOL_API void clock_fset(t_clock *c, double time) ZOL_NOEXCEPT;
ZOL_API void clock_fset2(t_clock *c, double time, double offset) ZOL_NOEXCEPT;
ZOL_API void clock_unset(t_clock *c) ZOL_NOEXCEPT;
/* Older names: clock_xunset is clock_unset; clock_xset is clock_set; clock_xdelay is
   clock_delay (a negative delay counts as 0). */
ZOL_API void clock_xunset(t_clock *c) ZOL_NOEXCEPT;
ZOL_API void clock_xset(t_clock *c, int32_t time) ZOL_NOEXCEPT;
ZOL_API void clock_xdelay(t_clock *c, int32_t milliseconds) ZOL_NOEXCEPT;
/* The calling thread's current logical time; also stored in *time when given. */
ZOL_API double clock_getftime(double *time) ZOL_NOEXCEPT;
/* The estimate of the calling thread's scheduler, with no audio-thread case. */
ZOL_API double clock_getftime_nocache(double *time) ZOL_NOEXCEPT;

/* Schedulers are objects of class "scheduler" ("nobox"); free them with object_free, which
   unsets (but does not free) their clocks. */
ZOL_API t_scheduler *scheduler_new(void) ZOL_NOEXCEPT;
/* The calling thread's current scheduler, or the global one. */
ZOL_API t_scheduler *scheduler_get(void) ZOL_NOEXCEPT;
/* Makes the scheduler current on the calling thread; returns the previous one. */
ZOL_API t_scheduler *scheduler_set(t_scheduler *s) ZOL_NOEXCEPT;
/* The object's "#S" scheduler, else its patcher's (then also stored in the object), else the
   global one. */
ZOL_API t_scheduler *scheduler_fromobject(t_object *x) ZOL_NOEXCEPT;
ZOL_API void scheduler_gettime(t_scheduler *s, double *time) ZOL_NOEXCEPT;
/* The time of the calling thread's current scheduler, in milliseconds. */
ZOL_API double scheduler_currenttime(void) ZOL_NOEXCEPT;
/* A null scheduler sets the global scheduler's time and the takeover time. */
ZOL_API void scheduler_settime(t_scheduler *s, double time) ZOL_NOEXCEPT;
ZOL_API void scheduler_getaudioschedulertime(t_scheduler *s, double *time) ZOL_NOEXCEPT;
ZOL_API void scheduler_setaudioschedulertime(t_scheduler *s, double time) ZOL_NOEXCEPT;
/* Adds milliseconds to the scheduler's time and to every clock on its own list. */
ZOL_API void scheduler_shift(t_scheduler *s, double milliseconds) ZOL_NOEXCEPT;
/* Runs the scheduler's due clocks up to the time (at most the poll throttle of them). Returns 0
   when another thread is running it, the suspension count while the scheduler is suspended. */
ZOL_API int32_t scheduler_run(t_scheduler *s, double until) ZOL_NOEXCEPT;

/* The most clocks (and tick passes) one tick or run handles (40 at start). -1 keeps it;
   *old_value, when given, gets the value before. Returns the throttle in force. */
ZOL_API int32_t sched_setpollthrottle(int32_t new_value, int32_t *old_value) ZOL_NOEXCEPT;
/* Nonzero when the caller runs inside a scheduler tick or run. */
ZOL_API int32_t sched_isinpoll(void) ZOL_NOEXCEPT;

/* Scheduled calls: function(owner, selector, count, atoms) runs once on the owner's scheduler
   (the global one for a null owner or one that is not an object), with a copy of the atoms as
   they were at the call; the atoms are valid during the call only. Freeing the owner before the
   call runs drops it. Any thread; nothing is returned, and nothing is scheduled for a negative
   count, missing atoms or when memory is short. */
/* After a delay in ms; a negative integer delay counts as 0. */
ZOL_API void schedule_delay(void *owner, method function, int32_t delay, t_symbol *s,
                            int16_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API void schedule_fdelay(void *owner, method function, double delay, t_symbol *s,
                             int16_t ac, t_atom *av) ZOL_NOEXCEPT;
/* At an absolute logical time; a time already past runs at the next tick. */
ZOL_API void schedule(void *owner, method function, int32_t time, t_symbol *s, int16_t ac,
                      t_atom *av) ZOL_NOEXCEPT;
ZOL_API void schedulef(void *owner, method function, double time, t_symbol *s, int16_t ac,
                       t_atom *av) ZOL_NOEXCEPT;
/* After the delay the call is deferred: it runs at once when the scheduler fires on the main
   thread, else at the main thread's next queue pass. */
ZOL_API void schedule_defer(void *owner, method function, int32_t delay, t_symbol *s,
                            int16_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API void schedule_fdefer(void *owner, method function, double delay, t_symbol *s,
                             int16_t ac, t_atom *av) ZOL_NOEXCEPT;

/* A schedule queue hands 8-byte values from one writing thread to function(owner, value),
   called on the global scheduler; it holds 32 values. Free it with object_free, which delivers
   the values still held. Null when memory is short. */
typedef struct schedule_queue t_schedule_queue;
ZOL_API t_schedule_queue *schedule_queue_new(void *owner, method function) ZOL_NOEXCEPT;
/* One thread at a time: -1 when the queue is full (or q is not a schedule queue), else the value
   is queued for the next tick and 0 is returned. Takes no lock but the clock list's. */
ZOL_API int32_t schedule_queue(t_schedule_queue *q, t_atom_long value) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
