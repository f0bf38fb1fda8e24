// SPDX-License-Identifier: GPL-3.0-or-later
/* The inlet's calls for the rest of the kernel: the outlet's list delivery and connection
   bookkeeping, freeobject's inlet step, and the relay mark that a layer building relays
   sets. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL int32_t inlet_is(void *x) ZOL_NOEXCEPT;
/* The inlet's owner, or null when x is not an inlet object. */
ZOL_INTERNAL t_object *inlet_owner(void *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *inlet_receiver(t_inlet *x) ZOL_NOEXCEPT;
/* The type name a typed inlet was made with; null for an untyped inlet or null x. */
ZOL_INTERNAL t_symbol *inlet_gettype(t_inlet *x) ZOL_NOEXCEPT;
/* The x of the inlet's let within its owner's box, which orders an outlet's connections;
   0 until the box code sets it, and for anything but an inlet. */
ZOL_INTERNAL void inlet_setletx(void *x, double letx) ZOL_NOEXCEPT;
ZOL_INTERNAL double inlet_getletx(void *x) ZOL_NOEXCEPT;
/* x's first inlet object, null when it has none (an obex container is none). */
ZOL_INTERNAL t_inlet *inlet_first(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_inlet *inlet_next(t_inlet *x) ZOL_NOEXCEPT;
/* Whether one of x's inlets (as inlet_first and inlet_next walk them) has receiver as its
   receiver. */
ZOL_INTERNAL int32_t inlet_anyto(t_object *x, const void *receiver) ZOL_NOEXCEPT;
/* Relinks owner's inlet chain in the order given (all n of its inlets, each once); -1 when
   order is not that chain. */
ZOL_INTERNAL t_zol_err inlet_reorder(t_object *owner, t_inlet **order, int32_t n) ZOL_NOEXCEPT;
/* The inlet's "int" and "float" messages, as the list spread delivers them. */
ZOL_INTERNAL void inlet_int(t_inlet *x, t_atom_long n) ZOL_NOEXCEPT;
ZOL_INTERNAL void inlet_float(t_inlet *x, double f) ZOL_NOEXCEPT;
/* The inlet's sources list (nodes holding an outlet in fun and its node in receiver). */
ZOL_INTERNAL t_dll *inlet_sources(t_inlet *x) ZOL_NOEXCEPT;
/* Records outlet among the sources with no connection node (a relay inlet's own cords). */
ZOL_INTERNAL void inlet_addsource(t_inlet *x, t_outlet *outlet) ZOL_NOEXCEPT;
/* Removes outlet's first entry from the sources; 0 when there was none. */
ZOL_INTERNAL int32_t inlet_removesource(t_inlet *x, t_outlet *outlet) ZOL_NOEXCEPT;
/* inlet_notify for a cord the outlet has just made (node) or is cutting (node, with cut set),
   the outlet having refused a second cord to x: no walk of the sources either way. */
ZOL_INTERNAL void inlet_notecord(t_inlet *x, t_outlet *outlet, t_dll *node, int32_t cut) ZOL_NOEXCEPT;
/* Makes x a relay inlet: connections to it go to the receivers of its receiver outlet. */
ZOL_INTERNAL void inlet_setrelay(t_inlet *x, int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t inlet_isrelay(void *x) ZOL_NOEXCEPT;
/* inlet_isrelay for an inlet known to be live: the mark alone. */
ZOL_INTERNAL int32_t inlet_relaymark(t_inlet *x) ZOL_NOEXCEPT;
/* Where a bang, int or float that a typed outlet's cord brings to an inlet goes without the
   inlet's own dispatch: fun is the method the cord keeps (the inlet class's own for that
   message when receiver is an inlet). A typed inlet of the same type answers its method and
   receiver; an untyped one whose receiver is a proxy answers the proxy's delivery
   (proxy_direct). Null where the inlet converts, relays, or looks its receiver's method up per
   message (that receiver's methods may change). The answer holds until the inlet's receiver
   changes or the inlet goes, each of which refreshes the outlets that feed it. */
ZOL_INTERNAL method inlet_direct(t_object *receiver, method fun, t_symbol *type,
                                 t_object **direct_receiver) ZOL_NOEXCEPT;
/* freeobject: frees every inlet of x (obex container included), leftmost first. */
ZOL_INTERNAL void inlet_freeall(t_object *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
