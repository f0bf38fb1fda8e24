// SPDX-License-Identifier: GPL-3.0-or-later
/* Small borderless windows that float on the desktop, painted and driven by an owner object:
   the window sends its owner "paint", "hittest" and the mouse messages, and can fade in and
   out. Every call ignores a null window. Main thread. */
#pragma once

#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct jdesktopui t_jdesktopui;

/* A hidden window at rect (screen pixels, rounded), not opaque, on the desktop as a temporary
   window that ignores key presses. style is kept with the window and changes nothing. */
ZOL_API t_jdesktopui *jdesktopui_new(t_object *owner, int32_t style, t_rect *rect) ZOL_NOEXCEPT;
ZOL_API void jdesktopui_destroy(t_jdesktopui *x) ZOL_NOEXCEPT;
/* Shows (non-zero) or hides, fading over the fade time when one is set. */
ZOL_API void jdesktopui_setvisible(t_jdesktopui *x, int32_t visible) ZOL_NOEXCEPT;
ZOL_API void jdesktopui_setalwaysontop(t_jdesktopui *x, int32_t flag) ZOL_NOEXCEPT;
ZOL_API void jdesktopui_setrect(t_jdesktopui *x, t_rect *rect) ZOL_NOEXCEPT;
/* New position (rounded), size kept. */
ZOL_API void jdesktopui_setposition(t_jdesktopui *x, t_pt pt) ZOL_NOEXCEPT;
/* The bounds into *rect; four zeros for a null window. */
ZOL_API void jdesktopui_getrect(t_jdesktopui *x, t_rect *rect) ZOL_NOEXCEPT;
ZOL_API void jdesktopui_setfadetimes(t_jdesktopui *x, int32_t fade_in_ms,
                                     int32_t fade_out_ms) ZOL_NOEXCEPT;
ZOL_API void jdesktopui_redraw(t_jdesktopui *x) ZOL_NOEXCEPT;
/* Repaints rect, in window coordinates, rounded. */
ZOL_API void jdesktopui_redrawrect(t_jdesktopui *x, t_rect *rect) ZOL_NOEXCEPT;
/* The context of the paint in progress, null outside a paint. */
ZOL_API t_jgraphics *jdesktopui_get_jgraphics(t_jdesktopui *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
