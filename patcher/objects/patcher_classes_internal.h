// SPDX-License-Identifier: GPL-3.0-or-later
/* The set-up routines of the classes that react to their patcher's life or control it, and of
   the keyboard objects, with the call that hands them key events. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void loadbang_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void savebang_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void freebang_setup(void) ZOL_NOEXCEPT;
/* "bbbang", a bang that notifies the objects attached to it; run by loadbang_setup. */
ZOL_INTERNAL void bbbang_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void key_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void keyup_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void pcontrol_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void thispatcher_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void pvar_setup(void) ZOL_NOEXCEPT;
/* A box of the pvar's patcher took name: when it is the pvar's, the pvar connects to that box's
   object (or the box). The name was given up: the pvar lets go of it. clearconnect forgets the
   connection without touching the other object's outlets. Anything but a pvar is ignored. */
ZOL_INTERNAL void pvar_boxnamed(t_object *pvar, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void pvar_boxunnamed(t_object *pvar, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void pvar_clearconnect(t_object *pvar, t_symbol *name) ZOL_NOEXCEPT;

/* A key pressed (released 0) or released (1) anywhere in the application: every "key" (or
   "keyup") object sends, right to left, keycode (platform-independent), modifiers, code
   (platform-specific; not when -1) and ascii (not when 0). */
ZOL_INTERNAL void keyobjects_dispatch(int32_t released, t_atom_long ascii, t_atom_long code,
                                      t_atom_long modifiers, t_atom_long keycode) ZOL_NOEXCEPT;
/* How many "key" (released 0) or "keyup" (1) objects exist. */
ZOL_INTERNAL int32_t keyobjects_count(int32_t released) ZOL_NOEXCEPT;

/* The left (information) or right (path) outlet of the thispatcher forwarding a message to its
   patcher on this thread; null outside such a message. The patcher answers through them. */
ZOL_INTERNAL t_outlet *thispatcher_getinfooutlet(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_outlet *thispatcher_getpathoutlet(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
