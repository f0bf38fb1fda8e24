// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing calls that take toolkit types, for the paint code of boxes, box text fields,
   patch cords and views, which make a context around the Graphics a component paints with,
   and for pictures the views take of their canvas. Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"

/* A context drawing straight through graphics, whose transform to the component's pixels is
   a copy of *transform (identity for null); width and height are the component's size, kept
   for group surfaces. The clip is what graphics has on entry. Destroying the context never
   touches graphics beyond undoing its own saves, so the caller goes on painting with it. One
   reference for the caller; null when out of memory. */
ZOL_INTERNAL t_jgraphics *jgraphics_create_for_graphics(juce::Graphics &graphics,
                                                        const juce::AffineTransform *transform,
                                                        double width, double height) noexcept;

/* A new surface holding image (valid), one reference for the caller; null when out of
   memory. The image's pixels are shared, not copied. */
ZOL_INTERNAL t_jsurface *jsurface_create_for_image(const juce::Image &image) noexcept;

/* The image in size bytes of a PNG, JPEG or GIF file, through the bounded readers; invalid for
   a damaged file or one declaring too many pixels. Code above the drawing layer that holds
   image file bytes decodes them here, never with the toolkit's own image readers. */
ZOL_INTERNAL juce::Image jgraphics_image_decode(const void *data, size_t size) noexcept;

/* Path measures and tests for the patch-cord and fill-demo code, in the path's own coordinates:
   the flattened length (tolerance 0.6), a new stroke outline (mitered; cap 0 butt, 1 round,
   else square) the caller frees with jgraphics_path_destroy, whether the path crosses a
   segment, and where a segment first crosses a rectangle's edge (top, left, right, bottom). */
ZOL_INTERNAL double jgraphics_path_getlength(t_jpath *path) noexcept;
ZOL_INTERNAL t_jpath *jgraphics_path_createstroked(t_jpath *path, double thickness,
                                                   int32_t cap) noexcept;
ZOL_INTERNAL int32_t jgraphics_path_object_intersects_line(t_jpath *path, double x1, double y1,
                                                           double x2, double y2) noexcept;
ZOL_INTERNAL int32_t jgraphics_line_intersects_rect(double x1, double y1, double x2, double y2,
                                                    t_rect rect, double *ix,
                                                    double *iy) noexcept;

/* Saves the state and sends drawing into a cleared group surface until a pop call (for the
   scripted drawing object's "push_group"). */
ZOL_INTERNAL void jgraphics_push_group(t_jgraphics *g) noexcept;

typedef struct jfill t_jfill;
/* A plain fill sets the source colour and answers null; a gradient over rect's size (its x and
   y not added) becomes the source and is answered with one reference for the caller. */
ZOL_INTERNAL t_jpattern *jgraphics_set_source_fill(t_jgraphics *g, const t_jfill *fill,
                                                   t_rect rect) noexcept;
/* Sets graphics' fill from the fill placed in (x, y, w, h), by its end points; the angle, the
   points flag and autogradient are not used. The dictionary form decodes the fill dictionary
   and takes w and h from its "width" and "height" when present. */
ZOL_INTERNAL void jfill_togradient(const t_jfill *fill, double x, double y, double w, double h,
                                   juce::Graphics &graphics) noexcept;
ZOL_INTERNAL void jfill_dictionary_togradient(t_dictionary *d, double x, double y, double w,
                                              double h, juce::Graphics &graphics) noexcept;
/* The same fills as toolkit fills, for drawings that keep a fill of their own; these may
   throw what the toolkit throws. */
ZOL_INTERNAL juce::FillType jfill_tofilltype(const t_jfill *fill, double x, double y, double w,
                                             double h);
ZOL_INTERNAL juce::FillType jfill_dictionary_tofilltype(t_dictionary *d, double x, double y,
                                                        double w, double h);
