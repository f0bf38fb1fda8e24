// SPDX-License-Identifier: GPL-3.0-or-later
/* Kept pictures of painted shapes (keptpicture.cpp), for the cords' painting. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

/* *kept holds the picture of the last paint (null at first; the owner frees it with
   jgraphics_keptpicture_free). When it was made for key through a transform differing from g's
   by a whole-pixel move only, its pixels are copied; else draw paints through g and the picture
   starts again. bounds: the user rectangle (x, y, width, height) holding all draw paints. */
typedef struct jgraphics_keptpicture t_jgraphics_keptpicture;
ZOL_INTERNAL void jgraphics_keptpicture_paint(t_jgraphics_keptpicture **kept, t_jgraphics *g,
                                              const double *bounds, uint64_t key,
                                              void (*draw)(t_jgraphics *g, void *arg),
                                              void *arg) noexcept;
ZOL_INTERNAL void jgraphics_keptpicture_free(t_jgraphics_keptpicture *kept) noexcept;
