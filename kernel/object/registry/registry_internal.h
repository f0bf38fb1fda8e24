// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry's kernel-side calls: its start-up in obex_init, the steps freeobject runs, the
   kernel debug flag, and views for tests. */
#pragma once

#include "kernel/object/objects/obex_internal.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* obex_init: the registry lock and tables (0, or -1 when the namespace table cannot be made),
   then, later in the order, the classes of the registry's records. */
ZOL_INTERNAL t_zol_err registry_init(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void registry_initclasses(void) ZOL_NOEXCEPT;

/* The kernel debug flag: with it on, the registry and the per-object storage post traces. */
ZOL_INTERNAL void registry_setdebug(int32_t on) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t registry_getdebug(void) ZOL_NOEXCEPT;

/* freeobject's release: lowers the retain count; 1 when the object is still held and must not
   be freed (the count of its name entry is lowered with it). */
ZOL_INTERNAL int32_t registry_release_absorbs(t_object *x) ZOL_NOEXCEPT;
/* object_unregister for an object the caller knows is live (object_notify_live below). */
ZOL_INTERNAL t_zol_err registry_unregister_live(t_object *x) ZOL_NOEXCEPT;
/* Detaches a client from every registered object it is still attached to (the obex is being
   freed); posts the debug warning first. */
ZOL_INTERNAL void registry_detach_all(t_object *client) ZOL_NOEXCEPT;

/* object_notify for an object the caller has just checked or made. */
ZOL_INTERNAL t_zol_err object_notify_live(t_object *x, t_symbol *message,
                                          void *data) ZOL_NOEXCEPT;

/* Tests: the number of names in the unique-name pool, and a registered name's holder count and
   number of attached clients (-1 when nothing is registered there). */
ZOL_INTERNAL t_atom_long registry_uniquepool_count(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t registry_entry_count(t_symbol *name_space, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long registry_client_count(t_symbol *name_space,
                                               t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
