// SPDX-License-Identifier: GPL-3.0-or-later
/* Vector drawings read from SVG text (a file of a folder, a module's resource or a string),
   drawn through a graphics context at their own coordinates or fitted into a rectangle, and
   recoloured copies made through a colour remapping table. Icons are loaded by name through a
   process-wide cache that reads each file once; the cache owns what it hands out, for as long
   as the interface runs. A drawing from a create call or a remap belongs to its caller, who
   frees it with jsvg_destroy. Main thread, except loading from a file and destroying, which
   take the toolkit's message-thread lock and so may run on any thread. */
#pragma once

#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct jsvg t_jsvg;
typedef struct jsvg_remap t_jsvg_remap;

/* The drawing of file name in folder path (a folder above 0, inside a collective, is read
   through a temporary copy, deleted after). Null when the file is not found, is no well-formed
   XML, or nests elements deeper than 256. */
ZOL_API t_jsvg *jsvg_create_from_file(const char *name, int16_t path) ZOL_NOEXCEPT;
/* The drawing of module's resource name (module: a handle from dlopen); null for a null module
   or a missing or empty resource. */
ZOL_API t_jsvg *jsvg_create_from_resource(void *module, const char *name) ZOL_NOEXCEPT;
/* The drawing of SVG text (UTF-8); null for text that is no well-formed XML document or nests
   deeper than 256 elements. */
ZOL_API t_jsvg *jsvg_create_from_xmlstring(const char *xml) ZOL_NOEXCEPT;
/* The cached drawing of the file called name (type "svg ", looked for as locatefile_extended
   does) into *out, read on first use. *out is left alone when the file is not found or not
   read, and for a name of 2,048 bytes or more. Never destroy what it gives. */
ZOL_API void jsvg_load_cached(t_symbol *name, t_jsvg **out) ZOL_NOEXCEPT;
/* Forgets the cached drawing of name, so the next jsvg_load_cached reads the file again. The
   drawing itself stays valid until the cache is freed, as callers still hold it. */
ZOL_API void jsvg_cache_purgename(t_symbol *name) ZOL_NOEXCEPT;
/* The right and bottom edges of the drawing's bounds (x + width, y + height), whole pixels;
   both 0 for null. */
ZOL_API void jsvg_get_size(t_jsvg *svg, double *width, double *height) ZOL_NOEXCEPT;
/* Draws at the drawing's own coordinates through the context's whole transform, opaque. */
ZOL_API void jsvg_render(t_jsvg *svg, t_jgraphics *g) ZOL_NOEXCEPT;
/* Draws the drawing scaled to fit inside rect (context coordinates: the user transform does
   not apply), keeping its proportions, centred, at opacity. Flag 2 fits the document's view
   box instead and cuts what lies outside it; other bits mean nothing. Nothing for a rectangle
   of width or height 0. */
ZOL_API void jgraphics_draw_jsvg(t_jgraphics *g, t_jsvg *svg, t_rect rect, int32_t flags,
                                 double opacity) ZOL_NOEXCEPT;
/* Frees a drawing (null ignored). */
ZOL_API void jsvg_destroy(t_jsvg *svg) ZOL_NOEXCEPT;

/* A remapping table for svg's drawing, which must outlive it; null for null or no memory. */
ZOL_API t_jsvg_remap *jsvg_remap_create(t_jsvg *svg) ZOL_NOEXCEPT;
/* Maps the plain colour from (8 bits a channel, alpha included, exact match) to to. */
ZOL_API void jsvg_remap_addcolor(t_jsvg_remap *remap, const t_jrgba *from,
                                 const t_jrgba *to) ZOL_NOEXCEPT;
/* Every plain colour that is not fully transparent becomes color. */
ZOL_API void jsvg_remap_addsinglecolor(t_jsvg_remap *remap, const t_jrgba *color) ZOL_NOEXCEPT;
/* A recoloured copy into *out, the caller's to destroy; the original is unchanged. Plain fills
   and outlines change, gradients and images stay. *out is null when no copy can be made. */
ZOL_API void jsvg_remap_perform(t_jsvg_remap *remap, t_jsvg **out) ZOL_NOEXCEPT;
/* Frees the table (null ignored). */
ZOL_API void jsvg_remap_destroy(t_jsvg_remap *remap) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
