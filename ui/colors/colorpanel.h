// SPDX-License-Identifier: GPL-3.0-or-later
/* The floating colour panel, its colour selector box and the colour proxy.
   The one panel is a small locked patcher window "Colors" holding a `colorselector` box. Any
   object may become its client through colorpanel_attach: the client hears "panelattaching",
   every colour picked as "colorchanged" (data: four doubles red, green, blue, alpha),
   "colormouseup" when the button that picked it is released, and "paneldetaching" when another
   client takes the panel or the window goes. With no client, a picked colour goes to the
   selected boxes and cords of the front patcher window, as one undoable step. A `colorproxy`
   made with (callback, user data) turns those notifications into calls of the callback with
   phase 1 for a gesture's first colour, 2 for the following ones, 3 when the gesture ends and
   4 when the panel leaves it. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef void (*t_colorproxy_callback)(void *userdata, int32_t phase, double *rgba);

/* Registers the box, panel and proxy classes and makes the panel; once. */
ZOL_INTERNAL void colors_initclasses(void) ZOL_NOEXCEPT;
/* The panel, or null before the classes are registered. */
ZOL_INTERNAL t_object *colorpanel_get(void) ZOL_NOEXCEPT;
/* With a colour: client becomes the panel's client (the one before hears "paneldetaching"
   first, the new one "panelattaching"), the panel takes the colour and, with show, its window
   shows. With a null colour: client, when it is the current one, is detached. */
ZOL_INTERNAL void colorpanel_attach(t_object *client, const double *rgba,
                                    int32_t show) ZOL_NOEXCEPT;
/* The panel's window (its patcher) and its selector box, null while there is none. */
ZOL_INTERNAL t_object *colorpanel_window(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *colorpanel_selectorbox(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *colorpanel_client(void) ZOL_NOEXCEPT;
/* The mouse-track timer: every 100 ms while armed, a released left button ends the gesture
   ("colormouseup"). */
ZOL_INTERNAL void colorpanel_starttracking(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void colorpanel_stoptracking(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t colorpanel_istracking(void) ZOL_NOEXCEPT;

/* The box's colour: stored, and its component follows without a change message. */
ZOL_INTERNAL void colorselector_setrgba(t_object *box, double r, double g, double b,
                                        double a) ZOL_NOEXCEPT;

/* A proxy client of the panel calling callback(userdata, phase, colour). */
ZOL_INTERNAL t_object *colorproxy_new(t_colorproxy_callback callback,
                                      void *userdata) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
