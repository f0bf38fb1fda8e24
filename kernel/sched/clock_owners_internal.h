// SPDX-License-Identifier: GPL-3.0-or-later
/* The clocks of each owner: freeing an object takes its clocks off the lists they are on, and
   with thousands of clocks set (every running metro's) a walk of a whole list per freed object
   made freeing a patch quadratic. Clocks join when they get an owner and leave when they lose
   it or are freed. Any thread; the table takes its own locks, which nest inside any list lock
   and take no other lock. */
#pragma once

#include "platform/internal_api.h"
#include "zol_clock.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Sets c's owner (null: none), moving it from its former owner's clocks to the new one's. */
ZOL_INTERNAL void clock_owners_set(t_clock *c, t_object *owner) ZOL_NOEXCEPT;
/* Calls visit(clock, context) for every clock owned by owner, under the table's lock: visit
   may unlink clocks from lists, but must not change owners or free clocks. */
ZOL_INTERNAL void clock_owners_each(t_object *owner, void (*visit)(t_clock *, void *),
                                    void *context) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
