// SPDX-License-Identifier: GPL-3.0-or-later
/* What the cords reach up to the drawing layer for beyond its exported calls: stroke outlines
   of paths, the crossing test of a path with a segment, kept pictures of painted cords and
   bands painted in one pass. Each entry starts null (no outline, no crossing) and is set once
   by the drawing layer when the library loads, before start-up runs, and is read without a
   lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

typedef struct jgraphics_keptpicture t_jgraphics_keptpicture;

typedef struct jpatchline_hooks {
    /* A new stroke outline (mitered joins; cap 0 butt, 1 round) the caller destroys. */
    t_jpath *(*path_createstroked)(t_jpath *path, double thickness, int32_t cap);
    /* 1 when the path crosses the segment (path coordinates). */
    int32_t (*path_intersects_line)(t_jpath *path, double x1, double y1, double x2, double y2);
    /* Paints what draw paints through g, from the picture in *kept when it was made for key
       at the same scale and sub-pixel offset (bounds: user rectangle holding the drawing). */
    void (*picture_paint)(t_jgraphics_keptpicture **kept, t_jgraphics *g, const double *bounds,
                          uint64_t key, void (*draw)(t_jgraphics *g, void *arg), void *arg);
    /* Paints in one pass what filling the path's outline (width wide, round ends) in colour
       and stroking that outline edgewidth wide in edge paints; 0 when it cannot (nothing
       drawn: the caller paints the outline). */
    int32_t (*band_paint)(t_jgraphics *g, t_jpath *path, double width, double edgewidth,
                          const t_jrgba *colour, const t_jrgba *edge);
    /* Frees a kept picture (null ignored). */
    void (*picture_free)(t_jgraphics_keptpicture *kept);
} t_jpatchline_hooks;

ZOL_INTERNAL extern t_jpatchline_hooks jpatchline_hooks;
