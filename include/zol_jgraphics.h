// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing interface; so far image surfaces loaded from files and fonts that measure text.
   A surface loaded by file name and folder is shared: asking again for the same file gives the
   same surface with one more reference, and the surface goes with its last reference. Fonts
   are reference counted the same way. Main thread. */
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

ZOL_EXTERN_C_END
