// SPDX-License-Identifier: GPL-3.0-or-later
/* News every window's owner hears, through the window list's "iterate": the application came
   to the front or went behind ("processactive" with 1 or 0), and the scroll-bar setting
   changed ("refreshscrollbarmode"). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The callbacks "iterate" runs for each owner (owner, argument, window); both answer 0, so the
   walk goes on to the end. The first sends "processactive" with the argument as an integer. */
ZOL_INTERNAL t_atom_long jwind_processactive_broadcast(t_object *owner, void *argument,
                                                        t_object *window) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jwind_scrollbarmode_broadcast(t_object *owner, void *argument,
                                                        t_object *window) ZOL_NOEXCEPT;
/* Runs a callback over every window's owner through the first window's "iterate"; nothing
   without a window. */
ZOL_INTERNAL void jwind_broadcast_processactive(t_atom_long active) ZOL_NOEXCEPT;
ZOL_INTERNAL void jwind_broadcast_scrollbarmode(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
