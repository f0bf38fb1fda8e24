// SPDX-License-Identifier: GPL-3.0-or-later
/* A path drawn as a band with an edge in one pass (bandpaint.cpp), for frames of moving cords.
   Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

/* Paints what filling the outline of path stroked width wide (round ends and joins) in colour
   and then stroking that outline edgewidth wide in edge paints, through g's transform, clip
   and colour transform. 0 when it cannot (g's transform turns or stretches, the toolkit scales
   its pixels, the band is very large): nothing is drawn and the caller paints. */
ZOL_INTERNAL int32_t jgraphics_band_paint(t_jgraphics *g, t_jpath *path, double width,
                                          double edgewidth, const t_jrgba *colour,
                                          const t_jrgba *edge) noexcept;
