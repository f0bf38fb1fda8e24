// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing interface: image surfaces (loaded from files or made blank), graphics contexts
   that draw paths, rectangles and laid-out text into a surface, fonts that measure text, and
   the named theme colours. A surface loaded by file name and folder is shared: asking again for
   the same file gives the same surface with one more reference, and the surface goes with its
   last reference. Fonts and contexts are reference counted the same way. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct jsurface t_jsurface;

/* The image in file name of folder path (PNG or JPEG) with one reference for the caller; null
   when it cannot be loaded. */
ZOL_API t_jsurface *jgraphics_image_surface_create_referenced(const char *name,
                                                              int16_t path) ZOL_NOEXCEPT;
/* Takes one more reference; releases one, destroying the surface with the last. */
ZOL_API void jgraphics_surface_reference(t_jsurface *s) ZOL_NOEXCEPT;
ZOL_API void jgraphics_surface_destroy(t_jsurface *s) ZOL_NOEXCEPT;
/* The surface's size in pixels; 0 for null. */
ZOL_API int32_t jgraphics_image_surface_get_width(t_jsurface *s) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_image_surface_get_height(t_jsurface *s) ZOL_NOEXCEPT;

typedef struct jfont t_jfont;

/* A font of family (drawn in a substitute when the family is not installed) at size; slant 1
   italic, weight 1 bold, 0 plain. One reference for the caller; null for a null family, a
   size that is not a finite number above 0, or no memory. */
ZOL_API t_jfont *jfont_create(const char *family, int32_t slant, int32_t weight,
                              double size) ZOL_NOEXCEPT;
/* Takes one more reference; releases one, destroying the font with the last. */
ZOL_API void jfont_reference(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jfont_destroy(t_jfont *font) ZOL_NOEXCEPT;
/* The size of utf8 (terminated) on one line in font: its advance width and the font's line
   height. -2 for a null argument. */
ZOL_API t_zol_err jfont_text_measure(t_jfont *font, const char *utf8, double *width,
                                     double *height) ZOL_NOEXCEPT;
/* The factor that turns the typeface's height into points; 1 for null or no typeface. */
ZOL_API double jfont_get_heighttopoints(t_jfont *font) ZOL_NOEXCEPT;

/* A blank image surface of width by height pixels (0 is taken as 1), every pixel transparent;
   format 0 ARGB, 1 RGB, 2 alpha only. One reference for the caller; null for another format, a
   negative size or no memory. */
ZOL_API t_jsurface *jgraphics_image_surface_create(int32_t format, int32_t width,
                                                   int32_t height) ZOL_NOEXCEPT;
/* The pixel at x, y as red, green, blue, alpha (0 to 1) into rgba; -2 for a null argument or a
   point outside the surface. */
ZOL_API t_zol_err jgraphics_image_surface_get_pixel(t_jsurface *s, int32_t x, int32_t y,
                                                    double *rgba) ZOL_NOEXCEPT;

/* A graphics context: a current path, a source colour, a line width and a transform, pushed by
   jgraphics_save and popped by jgraphics_restore. Path points are mapped through the transform
   when they are added; filling and stroking consume the path unless the call preserves it. */
typedef struct jgraphics t_jgraphics;

/* A context drawing into surface (which it references), or into a new 1 by 1 surface for null.
   One reference for the caller; null when out of memory. */
ZOL_API t_jgraphics *jgraphics_create(t_jsurface *surface) ZOL_NOEXCEPT;
ZOL_API void jgraphics_reference(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_destroy(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_save(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_restore(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_translate(t_jgraphics *g, double dx, double dy) ZOL_NOEXCEPT;
ZOL_API void jgraphics_scale(t_jgraphics *g, double sx, double sy) ZOL_NOEXCEPT;
/* red, green, blue and alpha from 0 to 1. */
ZOL_API void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue,
                                       double alpha) ZOL_NOEXCEPT;
ZOL_API void jgraphics_set_line_width(t_jgraphics *g, double width) ZOL_NOEXCEPT;
ZOL_API void jgraphics_move_to(t_jgraphics *g, double x, double y) ZOL_NOEXCEPT;
ZOL_API void jgraphics_line_to(t_jgraphics *g, double x, double y) ZOL_NOEXCEPT;
ZOL_API void jgraphics_close_path(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width,
                                 double height) ZOL_NOEXCEPT;
ZOL_API void jgraphics_triangle(t_jgraphics *g, double x1, double y1, double x2, double y2,
                                double x3, double y3) ZOL_NOEXCEPT;
/* Fill the current path with the source colour; fill clears the path, fill_preserve keeps it. */
ZOL_API void jgraphics_fill(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_fill_preserve(t_jgraphics *g) ZOL_NOEXCEPT;
/* Strokes the current path with the line width and clears it. */
ZOL_API void jgraphics_stroke(t_jgraphics *g) ZOL_NOEXCEPT;
/* Fills a rectangle in the source colour; the current path is left alone. */
ZOL_API void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width,
                                           double height) ZOL_NOEXCEPT;
/* Strokes lines in the source colour that run down and to the left at 45 degrees, one every
   2.5 x spacing along the top edge from its left end, each spacing wide, clipped to the
   rectangle; the context's state is unchanged after. */
ZOL_API void jgraphics_diagonal_line_fill(t_jgraphics *g, double spacing, double x, double y,
                                          double width, double height) ZOL_NOEXCEPT;

/* Laid-out text: set lays text out in a rectangle of the context's user space; draw paints it
   in the layout's text colour (opaque black until set). Justification bits: 1 left, 2 right,
   4 horizontally centred, 8 top, 16 bottom, 32 vertically centred. Flags: 1 one line without
   wrapping; 2 with 1 ends text that does not fit with an ellipsis. */
typedef struct jtextlayout t_jtextlayout;

ZOL_API t_jtextlayout *jtextlayout_create(void) ZOL_NOEXCEPT;
ZOL_API void jtextlayout_destroy(t_jtextlayout *layout) ZOL_NOEXCEPT;
/* A zero width or height leaves the layout empty. */
ZOL_API void jtextlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *font, double x,
                             double y, double width, double height, int32_t justification,
                             int32_t flags) ZOL_NOEXCEPT;
ZOL_API void jtextlayout_settextcolor(t_jtextlayout *layout, const double *rgba) ZOL_NOEXCEPT;
ZOL_API void jtextlayout_draw(t_jtextlayout *layout, t_jgraphics *g) ZOL_NOEXCEPT;

/* A named colour of the interface's theme: a first and a second colour (red, green, blue,
   alpha, 0 to 1) and whether it has only one (the second then equals the first). The calls of
   the colour family are in zol_jcolor.h. */
typedef struct jcolor {
    t_symbol *name;
    double oncolor[4];
    double offcolor[4];
    int32_t single;
    int32_t flags;       /* bit 0: single, always equal to single */
    t_symbol *label;     /* display name; null when none */
    t_symbol *category;  /* group in colour lists; null when none */
} t_jcolor;

/* The theme colour named name, or null. The record stays valid for the process. */
ZOL_API t_jcolor *jcolor_lookup(t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
