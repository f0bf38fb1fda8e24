// SPDX-License-Identifier: GPL-3.0-or-later
/* The decoded form of a fill dictionary (the value of a box's fill attributes): a plain colour
   or a two-colour linear gradient given by end points (unit coordinates of the box) or by an
   angle. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_jgraphics.h"

typedef struct jfill {
    uint8_t gradient;     /* 0 plain colour, else gradient */
    uint8_t points;       /* the end points were given, not the angle */
    t_pt pt1;
    t_pt pt2;
    double angle;         /* degrees */
    double proportion;    /* where the middle colour sits */
    t_jrgba color1;
    t_jrgba color2;
    t_jrgba color;        /* the plain colour */
    double autogradient;  /* 0, or the factor making color2 from color1 */
} t_jfill;

/* End points on the circle of radius 0.45 around the unit square's centre: angle 0 runs left
   to right, 270 top to bottom. */
ZOL_INTERNAL void jfill_pointsfromangle(double angle, t_pt *pt1, t_pt *pt2) ZOL_NOEXCEPT;
/* Fills *fill from the dictionary's keys "type", "color", "color1", "color2", "angle",
   "proportion", "autogradient", "pt1", "pt2"; a null dictionary gives plain opaque black. */
ZOL_INTERNAL void object_fill_fromdictionary(t_dictionary *d, t_jfill *fill) ZOL_NOEXCEPT;
/* Makes the fill held by x's attribute name (a fill dictionary, or the four numbers of a plain
   colour) the context's source over rect; the gradient's pattern, with one reference for the
   caller, or null for a plain colour or an attribute holding neither. */
ZOL_INTERNAL t_jpattern *jgraphics_attr_setfill(t_object *x, t_jgraphics *g, t_symbol *name,
                                                const t_rect *rect) ZOL_NOEXCEPT;
