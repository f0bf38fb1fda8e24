// SPDX-License-Identifier: GPL-3.0-or-later
/* The outlet's calls for the rest of the kernel: freeing an object's outlets, the top-patcher
   walk of the stack guard, the relay mark that a layer building relays sets, and the sends a
   built-in object's method ends in. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

/* freeobject: frees every outlet of x, leftmost first. */
ZOL_INTERNAL void outlet_freeall(t_object *x) ZOL_NOEXCEPT;
/* Cuts every cord that leads straight into receiver (not through one of its inlets), as it is
   freed: no outlet may keep calling it. */
ZOL_INTERNAL void outlet_cutincoming(t_object *receiver) ZOL_NOEXCEPT;
/* Relinks owner's outlet chain in the order given (all n of its outlets, each once); -1 when
   order is not that chain. */
ZOL_INTERNAL t_zol_err outlet_reorder(t_object *owner, t_outlet **order, int32_t n) ZOL_NOEXCEPT;
/* The top patcher an owner's outlets belong to, or null. */
ZOL_INTERNAL t_object *outlet_toppatcher(t_object *owner) ZOL_NOEXCEPT;
/* Makes x a relay standing for the outlets that feed partner (null: an ordinary outlet). */
ZOL_INTERNAL void outlet_setrelay(t_outlet *x, t_inlet *partner) ZOL_NOEXCEPT;
/* The relay's inlet, or null for an outlet that relays nothing. */
ZOL_INTERNAL t_inlet *outlet_getrelay(t_outlet *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t outlet_is(void *x) ZOL_NOEXCEPT;
/* Drops every connection position the cord sort keeps: called when a box's patching origin, an
   inlet's let x or an object's box changes, or a box goes. Main thread. */
ZOL_INTERNAL void outlet_positions_changed(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *outlet_owner(t_outlet *x) ZOL_NOEXCEPT;
/* What a send down x reaches has changed beyond x's own cords (the inlet one of them goes
   into has a new receiver): its lone cord is worked out again. Nothing for a dead outlet. */
ZOL_INTERNAL void outlet_refresh(t_outlet *x) ZOL_NOEXCEPT;
/* The outlet's declared type, or null when untyped or not an outlet. */
ZOL_INTERNAL t_symbol *outlet_gettype(t_outlet *x) ZOL_NOEXCEPT;
/* outlet_grab's redirection applied to one object directly: its outlets carry those from lent
   up to, not including, stop (null: to the last) during one call of s. 0 for a dead object. */
/* outlet_grab for the grab object: a cord into a right inlet is reported and skipped instead of
   asking the inlet's owner. */
ZOL_INTERNAL int32_t outlet_grab_leftmost(t_outlet *x, t_outlet *lent, t_symbol *s, int16_t ac,
                                          t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t outlet_grab_object(t_object *receiver, t_outlet *lent, t_outlet *stop,
                                        t_symbol *s, int16_t ac, t_atom *av) ZOL_NOEXCEPT;

/* outlet_bang and outlet_int as the last step of a method: the same send, answering the null a
   method answers, so the method ends in a jump to it rather than a call. */
ZOL_INTERNAL void *outlet_bang_last(t_outlet *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void *outlet_int_last(t_outlet *x, t_atom_long n) ZOL_NOEXCEPT;
/* outlet_int from a caller that knows the thread is inside a send on the main thread with
   nothing watched (through_receivers_open) and the stack far from its guard: a lone cord's
   receiver is called at once, without the send's own checks; anything else goes outlet_int's
   way. x is a live outlet. */
ZOL_INTERNAL int32_t outlet_int_insend(t_outlet *x, t_atom_long n) ZOL_NOEXCEPT;
/* Where outlet_int_insend hands an int straight on: the method of x's one cord, with its
   receiver in *receiver; null where it would take outlet_int's way. Holds until the delivery
   edition or the live-object epoch changes. Main thread; x is a live outlet. */
ZOL_INTERNAL method outlet_int_target(t_outlet *x, t_object **receiver) ZOL_NOEXCEPT;
/* Where a nested send out of the typed outlet x goes down its lone cord: the method (of the
   outlet's type: bang, int or float) that outlet_bang, outlet_int or outlet_float would call,
   past an inlet where the cord leads past it, with its receiver in *receiver; null while x has
   no such cord. Taken while nothing watches sends (send_watch_now() 0), it holds until the
   delivery edition changes, and stands for the send only where the send would take its short
   way (sendstate_main_stack_short on the main thread, under an unchanged edition). Main
   thread; x is a live outlet. */
ZOL_INTERNAL method outlet_lone_target(t_outlet *x, t_object **receiver) ZOL_NOEXCEPT;
/* The same for a list out of the untyped outlet x: the "list" method of its one cord's
   receiver (a method of the class, kept in the cord), which a nested outlet_list calls as
   method(receiver, "list", ac, av); null where outlet_list would take another way. Holds and
   stands for the send as outlet_lone_target's answer does. Main thread; x is a live outlet. */
ZOL_INTERNAL method outlet_list_target(t_outlet *x, t_object **receiver) ZOL_NOEXCEPT;

/* Tests: sets the message count of x's last-message record (made when missing), as if that
   many messages had been recorded. */
ZOL_INTERNAL void outlet_eventprobe_setserial(t_outlet *x, t_atom_long serial) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
