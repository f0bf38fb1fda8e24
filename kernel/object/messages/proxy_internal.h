// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up of the proxy class, and the proxy's delivery as a cord reaches it straight. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

/* Makes class "proxy" ("nobox"); called once at start-up, main thread. */
ZOL_INTERNAL void proxy_initclass(void) ZOL_NOEXCEPT;
/* A proxy and its inlet, made as proxy_new makes them, except that an int or a float through
   it calls int_fun(owner, number, n) or float_fun(owner, number, f) (void *(*)(t_object *,
   int32_t, t_atom_long) and (t_object *, int32_t, double), noexcept) at once: no thread state
   is set around the call, so proxy_getinlet inside it does not answer for this proxy. Other
   messages reach the owner's methods as through any proxy. Null when either method is null or
   the proxy can't be made. Main thread, in the owner's constructor. */
ZOL_INTERNAL void *proxy_new_numbered(void *owner, int32_t number, method int_fun,
                                      method float_fun) ZOL_NOEXCEPT;
/* Nonzero when x is a live proxy. */
ZOL_INTERNAL int32_t proxy_is(void *x) ZOL_NOEXCEPT;
/* The proxy's delivery of a bang, int or float (type) to its owner's method, naming its inlet
   as any delivery does; null when x is no proxy or its owner had no such method (the proxy's
   own method then reports it). Fixed for the proxy's life. */
ZOL_INTERNAL method proxy_direct(t_object *x, t_symbol *type) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
