// SPDX-License-Identifier: GPL-3.0-or-later
/* Named message hubs. Every named sender and receiver of one symbol meets in the hub bound to
   that symbol: receivers subscribe by connecting to the hub's outlet, and a message sent to the
   hub goes out to every subscriber. Receivers of another scheduler subscribe through a peer hub
   of that scheduler; a message sent on one scheduler's thread reaches them later, from their
   own scheduler's clock, at the sender's logical time. A message sent on the main thread is
   delivered at once everywhere. */
#pragma once

#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct through t_through;

/* through_send flag: never queue for another scheduler; receivers there miss the message. */
#define ZOL_THROUGH_NOQUEUE 1

/* Main thread. The hub of the name with one more user; made and bound to the name when the name
   has no object. Null, after the console error "<name>: already exists", when the name is bound
   to an object of another class. */
ZOL_API t_through *through_new(t_symbol *name) ZOL_NOEXCEPT;
/* One user fewer; the last frees the hub and unbinds its name. */
ZOL_API void through_release(t_through *x) ZOL_NOEXCEPT;

/* Subscribes a receiver (usually an outlet) that lives on scheduler s (null: the main one).
   0, or -1 when the peer list is busy; then nothing is connected. */
ZOL_API int32_t through_add(t_through *x, t_scheduler *s, void *receiver) ZOL_NOEXCEPT;
ZOL_API void through_remove(t_through *x, t_scheduler *s, void *receiver) ZOL_NOEXCEPT;

/* Any thread. s is the sender's scheduler; a target, when given, then gets "handlesend" with
   (hub name, selector, count, atoms). done(argument) runs exactly once: at once when nothing
   was queued, else after the last queued delivery, on that scheduler's thread. */
ZOL_API void through_send(t_through *x, t_scheduler *s, t_object *target, int32_t flags,
                          t_symbol *selector, int32_t ac, t_atom *av, method done,
                          void *argument) ZOL_NOEXCEPT;
ZOL_API void through_sendbang(t_through *x, t_scheduler *s, t_object *target) ZOL_NOEXCEPT;
ZOL_API void through_sendint(t_through *x, t_scheduler *s, t_object *target,
                             t_atom_long n) ZOL_NOEXCEPT;
ZOL_API void through_sendfloat(t_through *x, t_scheduler *s, t_object *target,
                               double f) ZOL_NOEXCEPT;
ZOL_API void through_sendmessage(t_through *x, t_scheduler *s, t_object *target, int32_t flags,
                                 t_symbol *selector, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API void through_sendmessage_noflags(t_through *x, t_scheduler *s, t_object *target,
                                         t_symbol *selector, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;

/* Start-up, main thread, once: the class "through" in "nobox". */
ZOL_API void through_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
