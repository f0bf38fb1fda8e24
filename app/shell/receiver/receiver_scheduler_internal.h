// SPDX-License-Identifier: GPL-3.0-or-later
/* Overdrive as the application receiver keeps it: the change handler of its "overdrive"
   attribute, which the preferences use too, and the holds code takes with "lockoverdrive".
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Switches the scheduler's overdrive to state (nonzero: on) and records it as the preference
   value. While an audio engine has taken over the scheduler, turning overdrive on stops the
   system timer and remembers its time, and turning it off starts the timer again from that
   time. Sets the check mark of the command "overdrive" and greys its items while a hold is
   taken. */
ZOL_INTERNAL void overdrive_setstate(int32_t state) ZOL_NOEXCEPT;
/* The preference value, 0 or 1: the last state set, whatever the holds did since. */
ZOL_INTERNAL int32_t overdrive_getpreference(void) ZOL_NOEXCEPT;
/* Holds taken with "lockoverdrive" and not yet given back. */
ZOL_INTERNAL int32_t overdrive_lockcount(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
