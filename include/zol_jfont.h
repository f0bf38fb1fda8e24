// SPDX-License-Identifier: GPL-3.0-or-later
/* Fonts, text and laid-out text beyond what zol_jgraphics.h declares. Sizes are in points; the
   font scale (1.0) multiplies every size on its way to the toolkit and divides every size read
   back, and lengths measured from a font are in the toolkit's height units. Slant 1 is italic,
   weight 1 bold. Text is UTF-8 ending in a zero byte; a null text counts as empty, and a
   malformed sequence counts as one replacement character. Main thread; nothing locks. */
#pragma once

#include "zol_geometry.h"
#include "zol_jgraphics.h"

ZOL_EXTERN_C_BEGIN

/* Ascent, descent and height of a font; the largest advances are always 0. */
typedef struct jgraphics_font_extents {
    double ascent;
    double descent;
    double height;
    double max_x_advance;
    double max_y_advance;
} t_jgraphics_font_extents;

/* A font of the family the old font number names ("Courier" when it names none), plain, at
   size taken as a 16-bit integer. */
ZOL_API t_jfont *jfont_create_from_maxfont(int16_t number, int16_t size) ZOL_NOEXCEPT;
/* The font of a box's fontname (fontname_default when it has none), fontsize and fontface;
   null for a null box. */
ZOL_API t_jfont *jbox_createfont(t_object *box) ZOL_NOEXCEPT;
/* A box's "fontface" (0 regular, 1 bold, 2 italic, 3 bold italic; low byte) as weight and
   slant; 0 and 0 for a null box, no such attribute or no value. */
ZOL_API void jbox_fontface_to_weight_slant(t_object *box, int32_t *weight,
                                           int32_t *slant) ZOL_NOEXCEPT;
ZOL_API int32_t jbox_get_font_weight(t_object *box) ZOL_NOEXCEPT;
ZOL_API int32_t jbox_get_font_slant(t_object *box) ZOL_NOEXCEPT;

/* Properties. Getters answer 0 (the empty symbol for the family) for a null font; setters do
   nothing for one. set_weight and set_slant switch the style on for exactly 1, off otherwise. */
ZOL_API t_symbol *jfont_get_family(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jfont_set_family(t_jfont *font, t_symbol *family) ZOL_NOEXCEPT;
ZOL_API double jfont_get_font_size(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jfont_set_font_size(t_jfont *font, double size) ZOL_NOEXCEPT;
ZOL_API int32_t jfont_get_weight(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jfont_set_weight(t_jfont *font, int32_t weight) ZOL_NOEXCEPT;
ZOL_API int32_t jfont_get_slant(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jfont_set_slant(t_jfont *font, int32_t slant) ZOL_NOEXCEPT;
ZOL_API int32_t jfont_get_underline(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jfont_set_underline(t_jfont *font, int32_t flag) ZOL_NOEXCEPT;
/* 1 when both are fonts that describe the same toolkit font. */
ZOL_API int32_t jfont_isequalto(t_jfont *a, t_jfont *b) ZOL_NOEXCEPT;

/* Measures. extents writes nothing for a null font or record. em_dimensions writes the width of
   "M" and the height; nothing for a null font or no typeface. */
ZOL_API void jfont_extents(t_jfont *font, t_jgraphics_font_extents *extents) ZOL_NOEXCEPT;
ZOL_API void jfont_get_em_dimensions(t_jfont *font, double *width, double *height) ZOL_NOEXCEPT;
/* 1 over the height-to-points factor; 1.0 for a null font or no typeface. */
ZOL_API double jfont_get_heighttocharheightratio(t_jfont *font) ZOL_NOEXCEPT;
ZOL_API double jgraphics_getfontscale(void) ZOL_NOEXCEPT;
/* The toolkit height, truncated, of a bold font of fontname_default at size (0 for 10.5). */
ZOL_API int32_t jfont_default_height(double size) ZOL_NOEXCEPT;

/* Every installed family's styles as names: the bare family for "Regular", else the family, a
   blank and the style; in the toolkit's order, duplicates kept. 0 with a new array (free it with
   sysmem_freeptr); -1 when a pointer is null (nothing written), or with count 0 and a null array
   when there is no font or no memory. */
ZOL_API int32_t jfont_getfontlist(int32_t *count, t_symbol ***list) ZOL_NOEXCEPT;
/* The family and style the toolkit draws family in (either out pointer may be null). */
ZOL_API void jfont_resolvefamily(t_symbol *family, t_symbol **name, t_symbol **style) ZOL_NOEXCEPT;
/* 1 when family draws in an installed typeface of its own, not a substitute. */
ZOL_API int32_t jfont_isinstalled(const char *family) ZOL_NOEXCEPT;
/* The family of the toolkit's default monospaced font; the same text for the whole process. */
ZOL_API const char *jfont_defaultmonospacedname(void) ZOL_NOEXCEPT;

/* The context's current font. select_font_face keeps the current size in points;
   select_jfont copies the font's description without retaining the font. */
ZOL_API void jgraphics_select_font_face(t_jgraphics *g, const char *family, int32_t slant,
                                        int32_t weight) ZOL_NOEXCEPT;
ZOL_API void jgraphics_select_jfont(t_jgraphics *g, t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jgraphics_set_font_size(t_jgraphics *g, double size) ZOL_NOEXCEPT;
ZOL_API void jgraphics_font_extents(t_jgraphics *g, t_jgraphics_font_extents *extents) ZOL_NOEXCEPT;

/* Text at the current point: show_text draws it with its baseline starting there, in the
   current font and source; text_path adds its outlines to the path instead. Both end with a
   move-to at the end of the text (trailing blanks included); nothing else in the path
   changes. */
ZOL_API void jgraphics_show_text(t_jgraphics *g, const char *utf8) ZOL_NOEXCEPT;
ZOL_API void jgraphics_text_path(t_jgraphics *g, const char *utf8) ZOL_NOEXCEPT;
ZOL_API void jgraphics_text_measure(t_jgraphics *g, const char *utf8, double *width,
                                    double *height) ZOL_NOEXCEPT;
/* The bounding width and height and the number of lines of text wrapped at width (blanks
   counted when blanks is non-zero); a width of 0 gives 0, 0 and 0 lines. */
ZOL_API void jfont_text_measuretext_wrapped(t_jfont *font, const char *utf8, double width,
                                            int32_t blanks, double *out_width,
                                            double *out_height, int32_t *lines) ZOL_NOEXCEPT;
ZOL_API void jgraphics_text_measuretext_wrapped(t_jgraphics *g, const char *utf8, double width,
                                                int32_t blanks, double *out_width,
                                                double *out_height, int32_t *lines) ZOL_NOEXCEPT;
/* Shortens the text in buffer (size bytes) with a trailing "…" so that it is narrower than
   width, trying ever shorter beginnings; a text already narrower, or one whose ellipsis alone
   does not fit, stays. Writes whole characters and a zero byte, at most size bytes; nothing for
   a size below 1. */
ZOL_API void jfont_ellipsifytext(t_jfont *font, char *buffer, int32_t size,
                                 double width) ZOL_NOEXCEPT;
/* 1: text draws anti-aliased onto a transparent background. */
ZOL_API int32_t jgraphics_system_canantialiastexttotransparentbg(void) ZOL_NOEXCEPT;

/* Laid-out text (see zol_jgraphics.h). withbgcolor ignores both arguments. settext lays the
   text on one line with its baseline from (0, 0). measuretext bounds count glyphs from first
   (-1: to the end), blanks left out when blanks is 0, and counts the lines of the whole layout;
   any out pointer may be null. getchar and getcharbox answer 0, or -1 (writing nothing) for a
   null layout or out pointer or an index outside the glyphs. createpath answers a new path of
   the glyph outlines (free it with jgraphics_path_destroy). */
ZOL_API t_jtextlayout *jtextlayout_withbgcolor(t_jgraphics *g, const t_jrgba *bgcolor) ZOL_NOEXCEPT;
ZOL_API void jtextlayout_settext(t_jtextlayout *layout, const char *utf8,
                                 t_jfont *font) ZOL_NOEXCEPT;
ZOL_API void jtextlayout_measuretext(t_jtextlayout *layout, int32_t first, int32_t count,
                                     int32_t blanks, double *width, double *height,
                                     int32_t *lines) ZOL_NOEXCEPT;
ZOL_API int32_t jtextlayout_getnumchars(t_jtextlayout *layout) ZOL_NOEXCEPT;
ZOL_API t_zol_err jtextlayout_getchar(t_jtextlayout *layout, int32_t index,
                                      int32_t *character) ZOL_NOEXCEPT;
ZOL_API t_zol_err jtextlayout_getcharbox(t_jtextlayout *layout, int32_t index,
                                         t_rect *box) ZOL_NOEXCEPT;
ZOL_API t_jpath *jtextlayout_createpath(t_jtextlayout *layout) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
