// SPDX-License-Identifier: GPL-3.0-or-later
/* The main-loop object of class "zolapplication" ("nobox"): nested message loops, stopping the
   program, and the main-thread event handler it owns. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class when needed and makes the one main-loop object: bound to the symbol
   "zolapplication", attached to the application receiver, its event handler's interval copied
   from the receiver's "eventinterval" and every kind of pending work arranged. Returns the
   object (the existing one on a second call), or null. */
ZOL_INTERNAL t_object *zolapplication_create(void) ZOL_NOEXCEPT;
/* Frees the main-loop object and its event handler; the wake-up hooks then do nothing. */
ZOL_INTERNAL void zolapplication_free(void) ZOL_NOEXCEPT;
/* The main-loop object, or null. */
ZOL_INTERNAL t_object *zolapplication_get(void) ZOL_NOEXCEPT;
/* Number of "run" loops in progress. */
ZOL_INTERNAL int32_t zolapplication_getdepth(t_object *x) ZOL_NOEXCEPT;
/* The event handler's interval in ms, or 0 without a main-loop object. */
ZOL_INTERNAL double zolapplication_geteventinterval(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
