// SPDX-License-Identifier: GPL-3.0-or-later
/* What a view's box component reads to draw a box: its frame parameters, and the class of the
   cached drawing layers it keeps per name. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The corner size, the border thickness (0 when the box draws no border), and the border and
   fill colours (red, green, blue, alpha) a box is drawn with. */
typedef struct jbox_frameparams {
    float cornersize;
    float borderthickness;
    double bordercolor[4];
    double fillcolor[4];
} t_jbox_frameparams;

/* Fills params for box; all 0 for anything but a box. */
ZOL_INTERNAL void jbox_get_frameparams(t_object *box, t_jbox_frameparams *params) ZOL_NOEXCEPT;

/* Registers the "boxlayer" class ("nobox"; made with the layer's name) once. Its objects
   answer "invalidate" and "getsurface" (the cached picture, or null). */
ZOL_INTERNAL void jbox_layer_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
