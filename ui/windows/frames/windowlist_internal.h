// SPDX-License-Identifier: GPL-3.0-or-later
/* The window list (the toolkit's top-level windows, in its order) and the z-order (the
   toolkit's desktop order, front last) as the window objects see them; the active window and
   the close protocol. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* The window object whose native handle is handle, searched from the last entry; null for
   null or none. */
ZOL_INTERNAL t_object *jwind_fromsyswind(void *handle) ZOL_NOEXCEPT;
/* The nearest window object above (below) the window in the z-order; null when none or the
   window has no native window. */
ZOL_INTERNAL t_object *jwind_getabove(t_object *window) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jwind_getbelow(t_object *window) ZOL_NOEXCEPT;
/* Clears the runtime's "activewindow" when it is window. */
ZOL_INTERNAL void jwind_clearactive(t_object *window) ZOL_NOEXCEPT;
/* The window's active state changed (the toolkit told it, or it came to the front while
   another window was the runtime's active one). */
ZOL_INTERNAL void jwind_activation(t_object *window, bool active) ZOL_NOEXCEPT;
/* Closes (0), hides a retained window (0) or is refused (-1). */
ZOL_INTERNAL int32_t jwind_close(t_object *window) ZOL_NOEXCEPT;
/* The list's messages ("close", "iterate", "closeall", "withnativehandle", "previouswindow",
   "nextwindow", "sendwindowtoback") and the disable-quit function's binding. */
ZOL_INTERNAL void windowlist_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void windowclose_addmethods(t_class *c) ZOL_NOEXCEPT;
