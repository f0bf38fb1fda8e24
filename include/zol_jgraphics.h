// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing interface; so far image surfaces loaded from files. A surface loaded by file
   name and folder is shared: asking again for the same file gives the same surface with one
   more reference, and the surface goes with its last reference. Main thread. */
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

ZOL_EXTERN_C_END
