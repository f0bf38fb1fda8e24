// SPDX-License-Identifier: GPL-3.0-or-later
/* Which outlets hold a cord straight into an object (its leftmost inlet, or an outlet that
   receives): nothing in the receiver records them, so this table does, and freeing the
   receiver cuts them before its memory goes. Cords into inlet objects are kept by the inlets
   themselves. Any thread; the table takes its own locks and calls no code of anyone else. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

ZOL_EXTERN_C_BEGIN

/* A cord from x into receiver was made; false when it could not be noted. */
ZOL_INTERNAL bool incoming_cords_note(const void *receiver, t_outlet *x) ZOL_NOEXCEPT;
/* One cord from x into receiver was cut. */
ZOL_INTERNAL void incoming_cords_forget(const void *receiver, t_outlet *x) ZOL_NOEXCEPT;
/* Takes one noted cord into receiver out of the table and answers its outlet; null when none
   is left. */
ZOL_INTERNAL t_outlet *incoming_cords_take(const void *receiver) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
