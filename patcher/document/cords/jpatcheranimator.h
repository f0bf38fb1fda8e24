// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher animator: timed animations of objects shown in patcher views. While one runs, its
   target's "animate" is called on the main thread about every 33 ms as
   animate(target, argument, double *progress, void *done) with the progress from 0 up to below
   1, then once with 1 and done set, after which the entry goes. One animator serves every view
   of the process; its clock runs on the cord animators' scheduler. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The animator serving view (made on first use); null when it cannot be made. */
ZOL_INTERNAL t_object *jpatcheranimator_get(t_object *view) ZOL_NOEXCEPT;
/* Animates target for duration ms from now, passing argument back to it; the clock starts when
   this is the only animation. */
ZOL_INTERNAL void jpatcheranimator_add(t_object *animator, t_object *target, void *argument,
                                       double duration) ZOL_NOEXCEPT;
/* Drops every animation of target: no further call reaches it, also when this runs inside one
   of its own "animate" calls. */
ZOL_INTERNAL void jpatcheranimator_remove(t_object *animator, t_object *target) ZOL_NOEXCEPT;
/* The animations running now. */
ZOL_INTERNAL int32_t jpatcheranimator_count(t_object *animator) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
