// SPDX-License-Identifier: GPL-3.0-or-later
/* The click catcher "clickscreen": an invisible box that hands its presses and releases to
   the object named by its `listener` attribute, whose "clickscreen_mousedown" and
   "clickscreen_mouseup" are called directly with (listener, catcher, view, x, y, modifiers).
   Without a listener, or a listener without the method, a click does nothing. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* What a listener's methods are called as. */
typedef void *(*t_clickscreen_fn)(t_object *listener, t_object *catcher, t_object *view,
                                  double x, double y, long modifiers);

/* Registers "clickscreen" among the box classes; once. */
ZOL_INTERNAL void clickscreen_initclass(void) noexcept;
