// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing interface: colours and their packed form, image surfaces (loaded from files or
   made blank), fill patterns, graphics contexts with their saved states, line settings and
   transforms, affine matrices, fonts that measure text, laid-out text and the named theme
   colours. Surfaces, patterns, fonts and contexts are reference counted with plain integers:
   *_reference adds one, *_destroy removes one and frees at zero. A surface loaded by file name
   and folder is shared: asking again for the same file gives the same surface with one more
   reference. Everything here runs on the main thread and takes no lock. */
#pragma once

#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Colours cross the interface as t_jrgba (zol_geometry.h); the toolkit takes them packed in 32
   bits, alpha in bits 24-31, then red, green and blue (not premultiplied). Packing clamps each
   channel to 0..1 and rounds 255 x value with halves going up; unpacking divides by 255. */
ZOL_API uint32_t jrgba_to_pixel(double red, double green, double blue,
                                double alpha) ZOL_NOEXCEPT;
/* Nothing for a null rgba. */
ZOL_API void jrgba_from_pixel(uint32_t pixel, t_jrgba *rgba) ZOL_NOEXCEPT;

/* Colour utilities; each does nothing (or answers 0) for a null colour. */
ZOL_API void jrgba_set(t_jrgba *c, double red, double green, double blue,
                       double alpha) ZOL_NOEXCEPT;
ZOL_API void jrgba_copy(t_jrgba *dst, const t_jrgba *src) ZOL_NOEXCEPT;
/* 1 when the four channels are exactly equal; 0 otherwise or for a null colour. */
ZOL_API int32_t jrgba_compare(const t_jrgba *a, const t_jrgba *b) ZOL_NOEXCEPT;
/* Four float atoms red, green, blue, alpha into av (room for four). */
ZOL_API void jrgba_to_atoms(const t_jrgba *c, t_atom *av) ZOL_NOEXCEPT;
/* Red, green, blue from the first three atoms (numbers of either kind), alpha from the fourth or
   1; -1 with c unchanged for fewer than three atoms (or a null argument). */
ZOL_API t_zol_err atoms_to_jrgba(int32_t ac, const t_atom *av, t_jrgba *c) ZOL_NOEXCEPT;
/* Clamps each channel to 0..1 in place. */
ZOL_API t_zol_err jgraphics_clip_rgba(t_jrgba *c) ZOL_NOEXCEPT;
/* The colour attribute name of x as four doubles; the get answers the read's error code. */
ZOL_API t_zol_err object_attr_setjrgba(void *x, t_symbol *name, const t_jrgba *c) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_attr_getjrgba(void *x, t_symbol *name, t_jrgba *c) ZOL_NOEXCEPT;

/* Colour arithmetic on the 8-bit colours (jrgba_to_pixel), answered unpacked, so results are
   quantised to 1/255. darker and brighter scale by 1 / (amount + 1); set_brightness is
   brighter for amount > 0, else darker by -amount. contrasting overlays black or white at
   opacity amount; contrastwith contrasts with both; interpolate goes from c1 (t <= 0) to c2
   (t >= 1); overlay composites over onto base, and answers base exactly when over's alpha is
   0. A null colour reads as transparent black. */
ZOL_API t_jrgba jgraphics_jrgba_darker(const t_jrgba *c, double amount) ZOL_NOEXCEPT;
ZOL_API t_jrgba jgraphics_jrgba_brighter(const t_jrgba *c, double amount) ZOL_NOEXCEPT;
ZOL_API void jgraphics_jrgba_set_brightness(t_jrgba *c, double amount) ZOL_NOEXCEPT;
ZOL_API t_jrgba jgraphics_jrgba_contrasting(const t_jrgba *c, double amount) ZOL_NOEXCEPT;
ZOL_API t_jrgba jgraphics_jrgba_contrastwith(const t_jrgba *c1, const t_jrgba *c2) ZOL_NOEXCEPT;
ZOL_API t_jrgba jgraphics_jrgba_interpolate(const t_jrgba *c1, const t_jrgba *c2,
                                            double t) ZOL_NOEXCEPT;
ZOL_API t_jrgba jgraphics_jrgba_overlay(const t_jrgba *base, const t_jrgba *over) ZOL_NOEXCEPT;
/* Hue, saturation and brightness 0..1 each. */
ZOL_API t_jrgba jgraphics_jrgba_fromhsb(double hue, double saturation, double brightness,
                                        double alpha) ZOL_NOEXCEPT;
ZOL_API void jgraphics_jrgba_gethsb(const t_jrgba *c, double *hue, double *saturation,
                                    double *brightness) ZOL_NOEXCEPT;

/* Attribute setters for colour attributes (t_attr_setter). setrgba stores four doubles (red,
   green and blue 0 when missing, alpha 1, unclamped) at the attribute's offset in x, or sets
   the styled attribute its "alias" names; setrgb_alias takes 0-255 integers and sets the
   attribute its "stylealias" names, else stores as setrgba. 0 when nothing is stored for a
   null x or an attribute without an offset. */
ZOL_API t_zol_err jgraphics_attr_setrgba(void *x, t_object *attr, int32_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err jgraphics_attr_setrgb_alias(void *x, t_object *attr, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;

typedef struct jsurface t_jsurface;

/* A blank image surface of width by height pixels, every byte 0. Format 0 ARGB (premultiplied,
   4 bytes a pixel), 1 RGB (3 bytes), 2 and any other value alpha only (1 byte). A width or
   height of 0 or less is taken as 1. One reference for the caller; null when the image cannot
   be had (too large for the toolkit, or no memory). */
ZOL_API t_jsurface *jgraphics_image_surface_create(int32_t format, int32_t width,
                                                   int32_t height) ZOL_NOEXCEPT;
/* The image in file name of folder path (as jgraphics_image_surface_create_from_file, in
   zol_jsurface.h), shared under the name "<name>_<path>": while a holder keeps it, loading it
   again gives the same surface with one more reference. Null when it cannot be loaded. */
ZOL_API t_jsurface *jgraphics_image_surface_create_referenced(const char *name,
                                                              int16_t path) ZOL_NOEXCEPT;
/* Takes one more reference and returns s (null ignored); releases one, freeing the surface with
   the last (null ignored). */
ZOL_API t_jsurface *jgraphics_surface_reference(t_jsurface *s) ZOL_NOEXCEPT;
ZOL_API void jgraphics_surface_destroy(t_jsurface *s) ZOL_NOEXCEPT;
/* The surface's size in pixels; 0 for null or a surface without an image. */
ZOL_API int32_t jgraphics_image_surface_get_width(t_jsurface *s) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_image_surface_get_height(t_jsurface *s) ZOL_NOEXCEPT;
/* The pixel at x, y as red, green, blue, alpha (0 to 1, not premultiplied) into rgba (four
   doubles, as a t_jrgba); -2 with rgba all 0 for a point outside the image, a null surface or
   one without an image, -2 alone for a null rgba. */
ZOL_API t_zol_err jgraphics_image_surface_get_pixel(t_jsurface *s, int32_t x, int32_t y,
                                                    double *rgba) ZOL_NOEXCEPT;

/* A fill pattern: 0 a solid colour, 1 a surface's image, 2 a linear, 3 a radial gradient. */
typedef struct jpattern t_jpattern;

/* A solid pattern of the colour as given (not clamped). One reference for the caller; null when
   out of memory. */
ZOL_API t_jpattern *jgraphics_pattern_create_rgba(double red, double green, double blue,
                                                  double alpha) ZOL_NOEXCEPT;
/* The type code; -1 for null. */
ZOL_API int32_t jgraphics_pattern_get_type(t_jpattern *pattern) ZOL_NOEXCEPT;
/* Takes one more reference and returns pattern (null ignored); releases one, freeing the
   pattern with the last (null ignored). */
ZOL_API t_jpattern *jgraphics_pattern_reference(t_jpattern *pattern) ZOL_NOEXCEPT;
ZOL_API void jgraphics_pattern_destroy(t_jpattern *pattern) ZOL_NOEXCEPT;
/* Gradients from (x1, y1) to (x2, y2), or circles centred on (cx0, cy0) reaching the last stop
   at (cx1, cy1)'s distance (the radii are kept, not drawn); no stops, extend 3. An image pattern
   of surface (null allowed: it fills opaque black), taking one reference to it. One reference
   for the caller; null when out of memory. */
ZOL_API t_jpattern *jgraphics_pattern_create_linear(double x1, double y1, double x2,
                                                    double y2) ZOL_NOEXCEPT;
ZOL_API t_jpattern *jgraphics_pattern_create_radial(double cx0, double cy0, double r0,
                                                    double cx1, double cy1,
                                                    double r1) ZOL_NOEXCEPT;
ZOL_API t_jpattern *jgraphics_pattern_create_for_surface(t_jsurface *surface) ZOL_NOEXCEPT;
/* A gradient gets a stop at offset, kept in order of offset, and answers 0 or more; a solid or
   image pattern is unchanged and answers its type - 2 (-2, -1). 0 for null. */
ZOL_API int32_t jgraphics_pattern_add_color_stop_rgba(t_jpattern *pattern, double offset,
                                                      double red, double green, double blue,
                                                      double alpha) ZOL_NOEXCEPT;
/* An image pattern's surface (no reference added); null for any other pattern or null. */
ZOL_API t_jsurface *jgraphics_pattern_get_surface(t_jpattern *pattern) ZOL_NOEXCEPT;
/* The extend value is stored only: image patterns repeat whatever it says. */
ZOL_API void jgraphics_pattern_set_extend(t_jpattern *pattern, int32_t extend) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_pattern_get_extend(t_jpattern *pattern) ZOL_NOEXCEPT;

typedef struct jfont t_jfont;

/* A font of family at size in points; a non-zero slant is italic, a non-zero weight bold. An
   installed family followed by a blank and one of its styles ("Lato Regular") draws in that
   style; an unknown family keeps its name and draws in the toolkit's fallback font. More font
   calls are in zol_jfont.h. One reference for the caller; null for a size that is not a finite
   number or no memory. */
ZOL_API t_jfont *jfont_create(const char *family, int32_t slant, int32_t weight,
                              double size) ZOL_NOEXCEPT;
/* Takes one more reference and returns font (null for null); releases one, destroying the font
   with the last (null ignored). */
ZOL_API t_jfont *jfont_reference(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jfont_destroy(t_jfont *font) ZOL_NOEXCEPT;
/* The size of utf8 (terminated) on one line in font: its advance width and the font's line
   height. -2 for a null argument. */
ZOL_API t_zol_err jfont_text_measure(t_jfont *font, const char *utf8, double *width,
                                     double *height) ZOL_NOEXCEPT;
/* The factor that turns the typeface's height into points; 1 for null or no typeface. */
ZOL_API double jfont_get_heighttopoints(t_jfont *font) ZOL_NOEXCEPT;

/* A graphics context: a current graphics state (transforms, source, line settings, font), a
   stack of saved states and a current path. Points pass through the user transform when they
   are added to the path, so the path holds context coordinates; drawing maps them to the
   surface's pixels through the state's base transform (a zoom, or the transform of a component
   being painted). jgraphics_save pushes a copy of the state, jgraphics_restore pops it; the
   path is not part of the state. */
typedef struct jgraphics t_jgraphics;

/* A context drawing into target (which it references), or, for null, into a private 1 by 1
   transparent surface that goes with the context. One reference for the caller; null when out
   of memory. */
ZOL_API t_jgraphics *jgraphics_create(t_jsurface *target) ZOL_NOEXCEPT;
/* As jgraphics_create, with drawing in user units landing zoom times larger in pixels; the
   user transform (jgraphics_get_matrix) stays the identity. */
ZOL_API t_jgraphics *jgraphics_create_zoomed(t_jsurface *target, double zoom) ZOL_NOEXCEPT;
/* Takes one more reference and returns g; releases one, freeing the context, its saved states
   and its hold on the target with the last (null ignored). */
ZOL_API t_jgraphics *jgraphics_reference(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_destroy(t_jgraphics *g) ZOL_NOEXCEPT;
/* The surface the context was made on; no reference is added. */
ZOL_API t_jsurface *jgraphics_get_target(t_jgraphics *g) ZOL_NOEXCEPT;
/* Pushes a copy of the current state (with the toolkit's own clip and origin); restore pops the
   last one saved and does nothing when none is. */
ZOL_API void jgraphics_save(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_restore(t_jgraphics *g) ZOL_NOEXCEPT;

/* Line settings of the current state, stored unchecked; the getters answer what was stored (0
   for a null context). Width in user units, 1 at first. Cap 0 butt, 1 round, 2 square; join 0
   miter, 1 round, 2 bevel; fill rule 0 non-zero winding, else even-odd; all 0 at first. */
ZOL_API void jgraphics_set_line_width(t_jgraphics *g, double width) ZOL_NOEXCEPT;
ZOL_API double jgraphics_get_line_width(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_set_line_cap(t_jgraphics *g, int32_t cap) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_get_line_cap(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_set_line_join(t_jgraphics *g, int32_t join) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_get_line_join(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_set_fill_rule(t_jgraphics *g, int32_t rule) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_get_fill_rule(t_jgraphics *g) ZOL_NOEXCEPT;
/* Replaces the dash lengths (user units) with a copy of count values of dashes; a count of 0 or
   less, or null dashes, means a solid line. The offset is kept with the state. */
ZOL_API void jgraphics_set_dash(t_jgraphics *g, const double *dashes, int32_t count,
                                double offset) ZOL_NOEXCEPT;
/* Non-zero underlines the text of the current state's font. */
ZOL_API void jgraphics_set_underline(t_jgraphics *g, int32_t flag) ZOL_NOEXCEPT;

/* An affine matrix mapping (x, y) to (xx x + xy y + x0, yx x + yy y + y0). The _init calls store
   doubles; every other call computes in single precision, as the toolkit does. Fields only
   grow at the end. */
typedef struct jmatrix {
    double xx;
    double yx;
    double xy;
    double yy;
    double x0;
    double y0;
} t_jmatrix;

/* Each does nothing for a null matrix. */
ZOL_API void jgraphics_matrix_init(t_jmatrix *m, double xx, double yx, double xy, double yy,
                                   double x0, double y0) ZOL_NOEXCEPT;
ZOL_API void jgraphics_matrix_init_identity(t_jmatrix *m) ZOL_NOEXCEPT;
ZOL_API void jgraphics_matrix_init_translate(t_jmatrix *m, double tx, double ty) ZOL_NOEXCEPT;
ZOL_API void jgraphics_matrix_init_scale(t_jmatrix *m, double sx, double sy) ZOL_NOEXCEPT;
ZOL_API void jgraphics_matrix_init_rotate(t_jmatrix *m, double radians) ZOL_NOEXCEPT;
/* m followed by a translation, a scale or a rotation about the origin. */
ZOL_API void jgraphics_matrix_translate(t_jmatrix *m, double tx, double ty) ZOL_NOEXCEPT;
ZOL_API void jgraphics_matrix_scale(t_jmatrix *m, double sx, double sy) ZOL_NOEXCEPT;
ZOL_API void jgraphics_matrix_rotate(t_jmatrix *m, double radians) ZOL_NOEXCEPT;
/* Replaces m by its inverse; a singular m keeps its values. */
ZOL_API void jgraphics_matrix_invert(t_jmatrix *m) ZOL_NOEXCEPT;
/* result = a followed by b; result may be a or b. */
ZOL_API void jgraphics_matrix_multiply(t_jmatrix *result, const t_jmatrix *a,
                                       const t_jmatrix *b) ZOL_NOEXCEPT;
/* Maps the point *x, *y through m in place. */
ZOL_API void jgraphics_matrix_transform_point(const t_jmatrix *m, double *x,
                                              double *y) ZOL_NOEXCEPT;
/* The pattern matrix maps user coordinates to the pattern's; translate, scale and rotate act
   as the matrix followed by the step. Null patterns are ignored. */
ZOL_API void jgraphics_pattern_get_matrix(t_jpattern *pattern, t_jmatrix *matrix) ZOL_NOEXCEPT;
ZOL_API void jgraphics_pattern_set_matrix(t_jpattern *pattern,
                                          const t_jmatrix *matrix) ZOL_NOEXCEPT;
ZOL_API void jgraphics_pattern_translate(t_jpattern *pattern, double tx, double ty) ZOL_NOEXCEPT;
ZOL_API void jgraphics_pattern_scale(t_jpattern *pattern, double sx, double sy) ZOL_NOEXCEPT;
ZOL_API void jgraphics_pattern_rotate(t_jpattern *pattern, double radians) ZOL_NOEXCEPT;

/* The user transform of the current state, mapping user coordinates to the context's: each
   call puts its transform before the one in force (jgraphics_transform puts m before it),
   jgraphics_set_matrix replaces it. "Device" below means the context's coordinates: the base
   transform (zoom, component origin) is never part of these. */
ZOL_API void jgraphics_translate(t_jgraphics *g, double tx, double ty) ZOL_NOEXCEPT;
ZOL_API void jgraphics_scale(t_jgraphics *g, double sx, double sy) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rotate(t_jgraphics *g, double radians) ZOL_NOEXCEPT;
ZOL_API void jgraphics_transform(t_jgraphics *g, const t_jmatrix *m) ZOL_NOEXCEPT;
ZOL_API void jgraphics_set_matrix(t_jgraphics *g, const t_jmatrix *m) ZOL_NOEXCEPT;
ZOL_API void jgraphics_identity_matrix(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_get_matrix(t_jgraphics *g, t_jmatrix *m) ZOL_NOEXCEPT;
ZOL_API void jgraphics_user_to_device(t_jgraphics *g, double *x, double *y) ZOL_NOEXCEPT;
ZOL_API void jgraphics_device_to_user(t_jgraphics *g, double *x, double *y) ZOL_NOEXCEPT;

/* red, green, blue and alpha from 0 to 1, through the colour transform: a new solid source
   pattern, and the packed source colour of the fast calls. */
ZOL_API void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue,
                                       double alpha) ZOL_NOEXCEPT;
ZOL_API void jgraphics_set_source_rgb(t_jgraphics *g, double red, double green,
                                      double blue) ZOL_NOEXCEPT;
/* Nothing for a null colour. */
ZOL_API void jgraphics_set_source_jrgba(t_jgraphics *g, const t_jrgba *rgba) ZOL_NOEXCEPT;
/* pattern (null: no source, fills use the toolkit's own fill) becomes the source with one more
   reference, placed by the user transform in force now; the source colour is left alone. */
ZOL_API void jgraphics_set_source(t_jgraphics *g, t_jpattern *pattern) ZOL_NOEXCEPT;
/* The surface's pixel (0, 0) at user (x, y). */
ZOL_API void jgraphics_set_source_surface(t_jgraphics *g, t_jsurface *surface, double x,
                                          double y) ZOL_NOEXCEPT;
/* The shared 8 by 8 checker: black where x + y is even, white where odd. */
ZOL_API void jgraphics_set_source_shared(t_jgraphics *g) ZOL_NOEXCEPT;
/* The colour transform of later solid sources: add to the four offsets, or multiply the four
   scales (offsets unchanged). */
ZOL_API void jgraphics_translate_source_rgba(t_jgraphics *g, double dr, double dg, double db,
                                             double da) ZOL_NOEXCEPT;
ZOL_API void jgraphics_scale_source_rgba(t_jgraphics *g, double sr, double sg, double sb,
                                         double sa) ZOL_NOEXCEPT;
/* Groups: after the internal push, drawing lands in a cleared surface at the device positions
   it would have had. pop_group answers an image pattern of it (one reference for the caller),
   pop_group_to_source makes that the source, pop_group_surface answers the surface with one
   reference for the caller; each restores the state saved by the push. get_group_target is the
   current state's surface (no reference). */
ZOL_API t_jpattern *jgraphics_pop_group(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_pop_group_to_source(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API t_jsurface *jgraphics_pop_group_surface(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API t_jsurface *jgraphics_get_group_target(t_jgraphics *g) ZOL_NOEXCEPT;
/* The current path. Points are user units, stored through the user transform; a line or curve
   on a path with no element starts at context (0, 0). The rel_ calls go from the current point
   (the last point, or the start of a sub-path just closed). close_path adds a close unless the
   path is empty or already closed. Rectangles, triangles, ellipses, ovals, rounded rectangles
   (full corner sizes, capped at the size) and bubbles are closed sub-paths. Arc angles run
   from the positive x axis towards positive y, sweeping one turn at most; an arc on a path
   without lines or curves starts a sub-path of its own, else a line joins it. */
ZOL_API void jgraphics_new_path(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_move_to(t_jgraphics *g, double x, double y) ZOL_NOEXCEPT;
ZOL_API void jgraphics_line_to(t_jgraphics *g, double x, double y) ZOL_NOEXCEPT;
ZOL_API void jgraphics_curve_to(t_jgraphics *g, double x1, double y1, double x2, double y2,
                                double x3, double y3) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rel_move_to(t_jgraphics *g, double dx, double dy) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rel_line_to(t_jgraphics *g, double dx, double dy) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rel_curve_to(t_jgraphics *g, double dx1, double dy1, double dx2,
                                    double dy2, double dx3, double dy3) ZOL_NOEXCEPT;
ZOL_API void jgraphics_close_path(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width,
                                 double height) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rectangle_rounded(t_jgraphics *g, double x, double y, double width,
                                         double height, double ovalwidth,
                                         double ovalheight) ZOL_NOEXCEPT;
ZOL_API void jgraphics_triangle(t_jgraphics *g, double x1, double y1, double x2, double y2,
                                double x3, double y3) ZOL_NOEXCEPT;
ZOL_API void jgraphics_ellipse(t_jgraphics *g, double x, double y, double width,
                               double height) ZOL_NOEXCEPT;
ZOL_API void jgraphics_oval(t_jgraphics *g, double x, double y, double width,
                            double height) ZOL_NOEXCEPT;
ZOL_API void jgraphics_arc(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                           double angle2) ZOL_NOEXCEPT;
ZOL_API void jgraphics_arc_negative(t_jgraphics *g, double xc, double yc, double radius,
                                    double angle1, double angle2) ZOL_NOEXCEPT;
ZOL_API void jgraphics_ovalarc(t_jgraphics *g, double xc, double yc, double radiusx,
                               double radiusy, double angle1, double angle2) ZOL_NOEXCEPT;
/* inner: the inner radius as a share of radius (0: a full wedge). */
ZOL_API void jgraphics_piesegment(t_jgraphics *g, double xc, double yc, double radius,
                                  double angle1, double angle2, double inner) ZOL_NOEXCEPT;
/* side 0 top, 1 left, 2 bottom, 3 right, else no arrow; nothing unless width and height are
   above 1. */
ZOL_API void jgraphics_bubble(t_jgraphics *g, double x, double y, double width, double height,
                              double cornersize, double arrowtipx, double arrowtipy,
                              int32_t side, double arrowedgeprop,
                              double arrowwidth) ZOL_NOEXCEPT;
ZOL_API void jgraphics_path_roundcorners(t_jgraphics *g, double radius) ZOL_NOEXCEPT;

/* A path copied out of a context (context coordinates). */
typedef struct jpath t_jpath;

ZOL_API void jgraphics_append_path(t_jgraphics *g, t_jpath *path) ZOL_NOEXCEPT;
/* A new path object the caller frees with jgraphics_path_destroy (null ignored). */
ZOL_API t_jpath *jgraphics_copy_path(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_path_destroy(t_jpath *path) ZOL_NOEXCEPT;
/* The number of elements; *elements gets that many 28-byte records (six floats x1 y1 x2 y2 x3
   y3, then an int32 type: 0 start, 1 line, 2 quadratic, 3 cubic, 4 close; unused points 0),
   which the caller frees with sysmem_freeptr. 0 and nothing allocated for a null argument or an
   empty path. */
ZOL_API t_atom_long jgraphics_path_getpathelems(t_jpath *path, void **elements) ZOL_NOEXCEPT;
ZOL_API void jgraphics_path_getpointalongpath(t_jpath *path, double distance, double *x,
                                              double *y) ZOL_NOEXCEPT;
/* 1 when the current path crosses the segment (user units). */
ZOL_API int32_t jgraphics_path_intersects_line(t_jgraphics *g, double x1, double y1, double x2,
                                               double y2) ZOL_NOEXCEPT;
/* 1 when the point (user units) is inside the current path, by the winding rule of its last
   fill or stroke. */
ZOL_API int32_t jgraphics_in_fill(t_jgraphics *g, double x, double y) ZOL_NOEXCEPT;
/* The bounds of the current path in user units; 1e9, 1e9, -1e9, -1e9 mapped for an empty one. */
ZOL_API void jgraphics_fill_extents(t_jgraphics *g, double *x1, double *y1, double *x2,
                                    double *y2) ZOL_NOEXCEPT;
ZOL_API void jgraphics_get_current_point(t_jgraphics *g, double *x, double *y) ZOL_NOEXCEPT;

/* Painting with the source through the current path. The plain calls empty the path after,
   the _preserve calls keep it; alpha is the opacity. Nothing is drawn for a path without lines
   or curves or under an empty clip. Line cap and join values outside 0-2 stroke as square and
   bevel; dashes scale with the user transform and start at the path's start. */
ZOL_API void jgraphics_fill(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_fill_preserve(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_fill_with_alpha(t_jgraphics *g, double alpha) ZOL_NOEXCEPT;
ZOL_API void jgraphics_fill_preserve_with_alpha(t_jgraphics *g, double alpha) ZOL_NOEXCEPT;
ZOL_API void jgraphics_stroke(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_stroke_preserve(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_stroke_with_alpha(t_jgraphics *g, double alpha) ZOL_NOEXCEPT;
ZOL_API void jgraphics_stroke_preserve_with_alpha(t_jgraphics *g, double alpha) ZOL_NOEXCEPT;
/* Fills the whole clip region with the source. */
ZOL_API void jgraphics_paint(t_jgraphics *g) ZOL_NOEXCEPT;
ZOL_API void jgraphics_paint_with_alpha(t_jgraphics *g, double alpha) ZOL_NOEXCEPT;
/* Narrows the clip to the whole-pixel rectangle of the two mapped corners (truncated; saved and
   restored with the state); non-zero while the clip is not empty. */
ZOL_API int32_t jgraphics_clip(t_jgraphics *g, double x, double y, double width,
                               double height) ZOL_NOEXCEPT;

/* Fast calls: the source colour (never the pattern) through the full transform, ignoring the
   path. Rectangles are whole device pixels (corners rounded halves up) and nothing for a width
   or height not above 0; the outline's thickness is rounded too; the line is not rounded. */
ZOL_API void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width,
                                           double height) ZOL_NOEXCEPT;
ZOL_API void jgraphics_rectangle_draw_fast(t_jgraphics *g, double x, double y, double width,
                                           double height, double linewidth) ZOL_NOEXCEPT;
ZOL_API void jgraphics_line_draw_fast(t_jgraphics *g, double x1, double y1, double x2,
                                      double y2, double linewidth) ZOL_NOEXCEPT;
/* Lines of the source running down and to the left at 45 degrees, one every 2.5 x spacing along
   the top edge from its left end, each spacing wide, clipped to the rectangle; nothing for a
   spacing, width or height not above 0. */
ZOL_API void jgraphics_diagonal_line_fill(t_jgraphics *g, double spacing, double x, double y,
                                          double width, double height) ZOL_NOEXCEPT;

/* Geometry. Rectangles are half-open: the right and bottom edges are outside a rectangle.
   containsrect and intersectsrect answer -1 (all bits set) for true. round rounds halves
   up. */
ZOL_API int32_t jgraphics_ptinrect(t_pt pt, t_rect rect) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_rectcontainsrect(t_rect outer, t_rect inner) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_rectintersectsrect(t_rect r1, t_rect r2) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_ptinroundedrect(t_pt pt, t_rect rect, double ovalwidth,
                                          double ovalheight) ZOL_NOEXCEPT;
ZOL_API int32_t jgraphics_round(double value) ZOL_NOEXCEPT;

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

/* Fill attributes (a fill dictionary: a plain colour or a two-colour linear gradient). Each
   reads x's attribute name under x's attribute lock, decodes it again and paints it; a value
   that is not a fill dictionary paints plain opaque black. */
/* Makes the fill the context's source over a rectangle of rect's width and height at the
   context's current origin: rect's x and y are not used, so a caller filling a rectangle
   elsewhere translates first (as jgraphics_attr_fillrect does). The gradient's pattern, with
   one reference the caller releases with jgraphics_pattern_destroy; null for a plain colour. */
ZOL_API t_jpattern *jgraphics_attr_setfill(t_object *x, t_jgraphics *g, t_symbol *name,
                                           const t_rect *rect) ZOL_NOEXCEPT;
/* The same after the colour transforms of transforms ("darker", "brighter", "contrasting",
   "contrastwith", "interpolated" with "proportion", "overlay", "withalpha", in that order); the
   stored fill is not changed. */
ZOL_API t_jpattern *jgraphics_attr_setfill_transformed(t_object *x, t_jgraphics *g,
                                                       t_symbol *name, const t_rect *rect,
                                                       t_dictionary *transforms) ZOL_NOEXCEPT;
/* Fills rect with the fill: a gradient through the path (left empty), a plain colour as a
   fast rectangle (the path untouched). */
ZOL_API void jgraphics_attr_fillrect(t_object *x, t_jgraphics *g, t_symbol *name,
                                     const t_rect *rect) ZOL_NOEXCEPT;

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
