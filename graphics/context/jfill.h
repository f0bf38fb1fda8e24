// SPDX-License-Identifier: GPL-3.0-or-later
/* The decoded form of a fill dictionary (the value of a box's fill attributes): a plain colour
   or a two-colour linear gradient given by end points (unit coordinates of the box) or by an
   angle, with the calls that decode and encode it, read its colour at a position and apply
   colour transforms to it. A fill is decoded again on every paint; nothing is cached. Main
   thread, except object_attr_getjfill, which any thread may call. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_jgraphics.h"

ZOL_EXTERN_C_BEGIN

typedef struct jfill {
    uint8_t gradient;     /* 0 plain colour, else gradient */
    uint8_t points;       /* the end points were given, not the angle */
    t_pt pt1;             /* unit coordinates: 0, 0 top left, 1, 1 bottom right */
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
   "proportion", "autogradient", "pt1", "pt2"; a null dictionary gives plain opaque black. A
   "pt1" without a usable "pt2" keeps the angle fill ("angle" or 270, points from it, points
   flag 0) and takes whichever point it finds. */
ZOL_INTERNAL void object_fill_fromdictionary(t_dictionary *d, t_jfill *fill) ZOL_NOEXCEPT;
/* Writes fill into d, numbers as floats: "type", "color", "color1", "color2", "angle",
   "proportion", "autogradient", then "pt1" and "pt2" when the points flag is set. Entries
   already there are replaced in their place, new ones appended. */
ZOL_INTERNAL t_zol_err object_fill_todictionary(const t_jfill *fill,
                                                t_dictionary *d) ZOL_NOEXCEPT;
/* Each entry of fill into d as "NAME_key" (one atom as a value, several as a list), in the
   fill's order. */
ZOL_INTERNAL t_zol_err object_fill_toflatdictionary(t_dictionary *fill, t_symbol *name,
                                                    t_dictionary *d) ZOL_NOEXCEPT;
/* The colour of the two-stop gradient color1 (at 0) to color2 (at 1) at position, at 8 bits:
   color1 at 0 or less, color2 at 1 or more. Proportion and autogradient play no part. */
ZOL_INTERNAL void jfill_getcolor_atposition(const t_jfill *fill, double position,
                                            t_jrgba *out) ZOL_NOEXCEPT;
/* Reads x's fill attribute name under x's attribute lock and decodes it; -1 (with *fill plain
   opaque black) when the attribute has no value. A value that is not a dictionary decodes as
   plain opaque black. */
ZOL_INTERNAL t_zol_err object_attr_getjfill(t_object *x, t_symbol *name,
                                            t_jfill *fill) ZOL_NOEXCEPT;
/* Applies the colour transforms of transforms to the fill's colours (color1 and color2 of a
   gradient, else color), in the order "darker", "brighter", "contrasting", "contrastwith",
   "interpolated" (by "proportion", 0.5 when missing), "overlay", "withalpha". */
ZOL_INTERNAL void jfill_transform(t_jfill *fill, t_dictionary *transforms) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The dictionary an atom holds (a live one), or null: how fills and styles arrive in atoms. */
inline t_dictionary *dictionary_of(const t_atom *a)
{
    return a && atomisdictionary(a) ? static_cast<t_dictionary *>(atom_getobj(a)) : nullptr;
}
