// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up's view of the event-context pool, and contexts in records their callers keep. */
#pragma once

#include "platform/internal_api.h"
#include "zol_eventcontext.h"

ZOL_EXTERN_C_BEGIN

/* Clears every pool record no context holds, so start-up begins from blank records; records in
   use are left alone. Returns how many were cleared. Any thread. */
ZOL_INTERNAL int32_t eventcontext_clearpool(void) ZOL_NOEXCEPT;

/* A context in a record the caller keeps (on its stack) for a call that begins and ends in one
   function: no pool record is claimed. endlocal makes the record's parent current again. */
ZOL_INTERNAL void eventcontext_beginlocal(t_eventcontext *room, int32_t kind, int32_t variant,
                                          t_ptr_int value, t_object *data) ZOL_NOEXCEPT;
ZOL_INTERNAL void eventcontext_endlocal(t_eventcontext *room) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
