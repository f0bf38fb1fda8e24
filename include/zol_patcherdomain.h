// SPDX-License-Identifier: GPL-3.0-or-later
/* Connection domains, for modules whose classes live in a namespace of their own but are used
   as boxes of patchers: registering such classes and preparing the namespace, arrays of an
   object's outlets and inlet proxies, and one dependency graph per patcher and domain that
   mirrors the cords between the domain's objects and refuses cycles. Domain objects answer
   "patcherdomain_getdomain" (side: 1 outlet, 0 inlet; number) with a domain symbol,
   "patcherdomain_getmultigraph" (domain) with their graph and "patcherdomain_getmultinode"
   (domain, side, number) with their node; the two ready-made methods below call them. No code
   of the system itself calls these functions. Main thread. */
#pragma once

#include "zol_graph.h"
#include "zol_inout.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers c in name_space while still counting it as a box class. 0. */
ZOL_API t_zol_err patcherdomain_class_register(t_symbol *name_space, t_class *c) ZOL_NOEXCEPT;
/* Prepares name_space: with factory set, a patcher class factory registered in it when one can
   be made; the namespace's "newobj" class, copied with "comment" from "box" when missing. */
ZOL_API t_class *patcherdomain_namespace_init(t_symbol *name_space,
                                              int32_t factory) ZOL_NOEXCEPT;

/* Arrays, owned by the caller, ending with null. Outlets: count outlets of type (null: untyped),
   left to right; the outlets are owner's. Inlets: proxies for inlets count-1 down to 1 in that
   order (the owner's own inlet is inlet 0), recording the number in location. A count too small
   for any gives a null array. 0. */
ZOL_API t_zol_err patcherdomain_makeoutlets(t_object *owner, int32_t count, t_outlet ***outlets,
                                            t_symbol *type) ZOL_NOEXCEPT;
ZOL_API t_zol_err patcherdomain_makeinlets(t_object *owner, int32_t count, void ***proxies,
                                           int32_t *location) ZOL_NOEXCEPT;
/* Grow or shrink the arrays (and the owner's lets) from oldcount to newcount at the right end;
   deleted lets lose their cords first. 0. */
ZOL_API t_zol_err patcherdomain_outlets_resize(t_object *owner, int32_t newcount,
                                               t_outlet ***outlets, int32_t oldcount,
                                               t_symbol *type) ZOL_NOEXCEPT;
ZOL_API t_zol_err patcherdomain_inlets_resize(t_object *owner, int32_t newcount, void ***proxies,
                                              int32_t oldcount) ZOL_NOEXCEPT;
/* Frees the array only (outlets) or each proxy and then the array (inlets). 0. */
ZOL_API t_zol_err patcherdomain_freeoutlets(t_object *owner, t_outlet **outlets) ZOL_NOEXCEPT;
ZOL_API t_zol_err patcherdomain_freeinlets(t_object *owner, void **proxies) ZOL_NOEXCEPT;

/* A node for object in the graph of (the object's patcher, domain), the graph made and
   registered with the first node; *graph (when given) receives it. Null when no node can be
   made. Freeing the last node of a graph frees the graph. */
ZOL_API t_multinode *patcherdomain_node_new(t_object *object, t_symbol *domain,
                                            int32_t inletcount, int32_t outletcount,
                                            t_multigraph **graph) ZOL_NOEXCEPT;
ZOL_API t_zol_err patcherdomain_node_free(t_object *object, t_symbol *domain,
                                          t_multinode *node) ZOL_NOEXCEPT;

/* A "patchlineupdate" method for domain classes: as the source, mirrors a connection (type 1,
   refusing a cycle with an error), a disconnection (0) and keeps the outlet's edges rightmost
   end first (also on an order change, 2). 0, or the refusal code. */
ZOL_API t_atom_long patcherdomain_simple_patchlineupdate(t_object *x, t_object *cord,
                                                         t_atom_long type, t_object *source,
                                                         t_atom_long outletnum,
                                                         t_object *destination,
                                                         t_atom_long inletnum) ZOL_NOEXCEPT;
/* 1 when connecting would close no cycle in the domain's graph, else 0. */
ZOL_API t_atom_long patcherdomain_simple_connectionaccept(t_object *source,
                                                          t_object *destination,
                                                          t_atom_long outletnum,
                                                          t_atom_long inletnum) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
