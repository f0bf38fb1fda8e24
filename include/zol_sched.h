// SPDX-License-Identifier: GPL-3.0-or-later
/* Queue elements and deferral: handing work to the main thread. Setting a queue element puts
   it on the main queue once, however often it is set, and a later queue pass calls its function
   on the main thread. The defer family packages a method call and a copy of its atoms into a
   one-shot element that frees itself. System queue elements carry low-priority periodic work on
   a second queue served at most 1000 a pass and about 30 passes a second. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct qelem t_qelem;

/* A qelem's function is called as function(argument); a deferred call's as
   function(owner, selector, count, atoms), with the atoms valid during the call only. */

/* Any thread; the function always runs on the main thread. A new element is unset and has no
   owner; null when the kernel is not started or memory is short. */
ZOL_API t_qelem *qelem_new(void *argument, method function) ZOL_NOEXCEPT;
/* Appends an unset element at the tail; an element already set keeps its place. Any thread;
   takes no memory. */
ZOL_API void qelem_set(t_qelem *q) ZOL_NOEXCEPT;
/* Moves the element to the head of the queue, setting it. Any thread. */
ZOL_API void qelem_front(t_qelem *q) ZOL_NOEXCEPT;
/* Takes a set element out of the queue; an unset one is left alone. Any thread. */
ZOL_API void qelem_unset(t_qelem *q) ZOL_NOEXCEPT;
/* Unsets and frees the element. */
ZOL_API void qelem_free(t_qelem *q) ZOL_NOEXCEPT;
ZOL_API void qelem_idleset(t_qelem *q) ZOL_NOEXCEPT;
ZOL_API void qelem_idlefront(t_qelem *q) ZOL_NOEXCEPT;
ZOL_API void qelem_idleunset(t_qelem *q) ZOL_NOEXCEPT;
ZOL_API void qelem_idlefree(t_qelem *q) ZOL_NOEXCEPT;

/* The most elements one queue pass runs (100 at start). -1 leaves it; *old_value, when
   given, gets the value before the call. Returns the throttle now in force. */
ZOL_API int32_t sched_setqueuethrottle(int32_t new_value, int32_t *old_value) ZOL_NOEXCEPT;
/* Nonzero while a queue pass runs and the caller is the main thread. */
ZOL_API int32_t sched_isinqueue(void) ZOL_NOEXCEPT;
/* The serial number of main-thread service passes: one more at the start of every queue pass,
   so "once per pass" work compares it with the value it last saw. Any thread. */
ZOL_API int32_t serialno(void) ZOL_NOEXCEPT;
/* Runs nothing; nonzero when fewer than 10 elements wait (counting at most the throttle). */
ZOL_API int32_t sched_idledequeue(void) ZOL_NOEXCEPT;

/* The selector that, given to the defer family, records no owner. */
#define ZOL_DEFER_IDLEPRIORITY "idlepriority"

/* On the main thread: calls at once and returns null. Elsewhere: as defer_low. */
ZOL_API void *defer(void *owner, method function, t_symbol *s, int16_t ac,
                    t_atom *av) ZOL_NOEXCEPT;
ZOL_API void *defer_medium(void *owner, method function, t_symbol *s, int16_t ac,
                           t_atom *av) ZOL_NOEXCEPT;
/* Queues the call with a copy of the atoms at the tail; freeing the owner before it runs drops
   it. Returns the pending call's record (owned by the queue), or null when memory is short. */
ZOL_API void *defer_low(void *owner, method function, t_symbol *s, int16_t ac,
                        t_atom *av) ZOL_NOEXCEPT;
/* As defer_low, at the head of the queue. */
ZOL_API void *defer_front(void *owner, method function, t_symbol *s, int16_t ac,
                          t_atom *av) ZOL_NOEXCEPT;
/* As defer_low, on the system queue. Not dropped when the owner is freed; the call is skipped
   then, when its owner is no longer a live object. */
ZOL_API void *defer_sys_low(void *owner, method function, t_symbol *s, int16_t ac,
                            t_atom *av) ZOL_NOEXCEPT;

/* System queue elements are objects of class "sysqelem" in "nobox", made with
   object_new(gensym("nobox"), gensym("sysqelem"), argument, callback, extra, extra) and set and
   unset with the messages "set" and "unset"; the callback runs on the main thread as
   callback(argument, element). */

ZOL_EXTERN_C_END
