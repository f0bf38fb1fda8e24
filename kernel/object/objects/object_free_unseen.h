// SPDX-License-Identifier: GPL-3.0-or-later
/* Freeing an object nobody but the container it was made for ever saw: a node of a parsed
   document that its parent never handed out. No client, retain count, name, clock, event or
   registration can know such an object, so of freeobject's steps only the destructors and the
   return of the memory are left. A document holds its nodes by the ten thousand. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Frees x as above; an object the short way does not fit (a box, inlets or outlets, a
   per-object table) goes through freeobject. x must be live (the container owns it); null is
   ignored. */
ZOL_INTERNAL void object_free_unseen(t_object *x) noexcept;

/* object_free_unseen for an object whose destructors have nothing left to release: its
   container knows they would do nothing (a parsed node holding only what its own block lends),
   so they are not called. */
ZOL_INTERNAL void object_free_unseen_spent(t_object *x) noexcept;
