// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces beyond the blank ones of zol_jgraphics.h: surfaces over caller memory, from
   image files, file data in memory, module resources and Base64 text; pixel access, locks,
   clearing and scrolling; the device offset; drawing a surface into a context; writing PNG and
   JPEG files and memory blocks. Formats: 0 ARGB (premultiplied, 4 bytes a pixel, alpha in the
   fourth byte), 1 RGB (3 bytes), 2 alpha only (1 byte). Loading gives a surface with one
   reference for the caller, or null. Main thread; no lock is taken. */
#pragma once

#include "zol_fileformat.h"
#include "zol_jgraphics.h"

ZOL_EXTERN_C_BEGIN

/* Called with its argument when the image over caller memory is released by its last holder. */
typedef void (*t_jsurface_release)(void *argument);

/* A surface over width by height pixels of data, rows stride bytes apart, used as they are
   (ARGB data must already be premultiplied) and never copied. release (may be null) is called
   once with argument when the last holder lets the image go. Null for null data, a width or
   height below 1, or a stride below width times the bytes of a pixel; release is not called
   then. */
ZOL_API t_jsurface *jgraphics_image_surface_create_for_data(unsigned char *data, int32_t format,
                                                            int32_t width, int32_t height,
                                                            int32_t stride,
                                                            t_jsurface_release release,
                                                            void *argument) ZOL_NOEXCEPT;
/* The same, after premultiplying ARGB data in place: each colour byte becomes
   (byte x alpha + 127) >> 8, alpha 255 leaves a pixel, alpha 0 clears its colour. */
ZOL_API t_jsurface *jgraphics_image_surface_create_for_data_premult(
    unsigned char *data, int32_t format, int32_t width, int32_t height, int32_t stride,
    t_jsurface_release release, void *argument) ZOL_NOEXCEPT;

/* The image file (PNG, JPEG or GIF) in size bytes of data, in the format its decoder gave (a
   JPEG stays RGB). Null for null data, size 0, bytes no decoder reads, or an image declaring
   more than 16384 pixels on a side (not decoded). */
ZOL_API t_jsurface *jgraphics_image_surface_create_from_filedata(const void *data,
                                                                 uint64_t size) ZOL_NOEXCEPT;
/* The image file name in folder path, RGB converted to ARGB. Null for path 0 (nothing is looked
   for), a file that cannot be found or read. A file of a collective volume (a folder id above
   0) is read through a temporary copy, deleted before the answer; when the copy fails the
   console gets "jgraphics_image_surface_create_from_file: unable to write temp file" and the
   answer is null. Files no decoder reads go to the video engine's movie class, when loaded. */
ZOL_API t_jsurface *jgraphics_image_surface_create_from_file(const char *name,
                                                             int16_t path) ZOL_NOEXCEPT;

/* A module's resource: name and size bytes. A module publishes its resources as an array of
   these under the symbol ZOL_RESOURCE_TABLE_SYMBOL, ended by an entry with a null name. */
typedef struct zol_resource {
    const char *name;
    const unsigned char *bytes;
    uint64_t size;
} t_zol_resource;
#define ZOL_RESOURCE_TABLE_SYMBOL "zol_resource_table"

/* The image in module's resource name (module: a handle from dlopen). Null for a null module,
   a module without the table or the name, size 0, or bytes that are no image. */
ZOL_API t_jsurface *jgraphics_image_surface_create_from_resource(void *module,
                                                                 const char *name) ZOL_NOEXCEPT;
/* The bytes (not copied: they live as long as the module) and size of module's resource name
   into *data and *size; *size only when found, *data null when not. extcount and exts are not
   used. Always 0. */
ZOL_API t_zol_err jgraphics_get_resource_data(void *module, const char *name, int32_t extcount,
                                              t_atom *exts, void **data,
                                              uint64_t *size) ZOL_NOEXCEPT;

/* A pixel as given: the colour is packed (clamped, 8 bits a channel) and, on an ARGB surface,
   premultiplied. Nothing outside the image, for null or a surface without an image. */
ZOL_API void jgraphics_image_surface_set_pixel(t_jsurface *s, int32_t x, int32_t y,
                                               t_jrgba color) ZOL_NOEXCEPT;
/* Every byte of the area (clipped to the image) becomes 0. */
ZOL_API void jgraphics_image_surface_clear(t_jsurface *s, int32_t x, int32_t y, int32_t width,
                                           int32_t height) ZOL_NOEXCEPT;
/* Moves the pixels of the area by (dx, dy). With exposed not null, *exposed is a new path (the
   caller frees it with jgraphics_path_destroy) covering the area minus the moved area: what the
   move uncovered. */
ZOL_API void jgraphics_image_surface_scroll(t_jsurface *s, int32_t x, int32_t y, int32_t width,
                                            int32_t height, int32_t dx, int32_t dy,
                                            t_jpath **exposed) ZOL_NOEXCEPT;

/* The pixel (x, y) of the area (x, y, width, height) clipped to the image, for reading and
   writing (or reading only), with the line and pixel strides in bytes. One lock a surface: a
   new lock ends the one before. Null for null, a surface without an image or an area outside
   it. Unlocking ends the lock; data is not used. */
ZOL_API unsigned char *jgraphics_image_surface_lockpixels(t_jsurface *s, int32_t x, int32_t y,
                                                          int32_t width, int32_t height,
                                                          int32_t *linestride,
                                                          int32_t *pixelstride) ZOL_NOEXCEPT;
ZOL_API const unsigned char *jgraphics_image_surface_lockpixels_readonly(
    t_jsurface *s, int32_t x, int32_t y, int32_t width, int32_t height, int32_t *linestride,
    int32_t *pixelstride) ZOL_NOEXCEPT;
ZOL_API void jgraphics_image_surface_unlockpixels(t_jsurface *s,
                                                  unsigned char *data) ZOL_NOEXCEPT;
ZOL_API void jgraphics_image_surface_unlockpixels_readonly(t_jsurface *s,
                                                           const unsigned char *data) ZOL_NOEXCEPT;

/* The device offset, in pixels. Setting it moves the origin of the surface's Graphics by the
   change, rounded with halves up. Each output only when not null; nothing for null. */
ZOL_API void jgraphics_surface_get_device_offset(t_jsurface *s, double *x,
                                                 double *y) ZOL_NOEXCEPT;
ZOL_API void jgraphics_surface_set_device_offset(t_jsurface *s, double x, double y) ZOL_NOEXCEPT;

/* Draws the src rectangle of the surface's image scaled into user rectangle dst, at the alpha
   of the context's source colour. */
ZOL_API void jgraphics_image_surface_draw(t_jgraphics *g, t_jsurface *s, t_rect src,
                                          t_rect dst) ZOL_NOEXCEPT;
/* Draws the image unscaled with its top-left corner at the device position of user (0, 0),
   rounded to the nearest pixel (ties to even). */
ZOL_API void jgraphics_image_surface_draw_fast(t_jgraphics *g, t_jsurface *s) ZOL_NOEXCEPT;

/* Writes the image as a PNG (8 bits a channel; with dpi above 0 a physical-size chunk of
   round(dpi x 39.3700787) pixels a metre) or a JPEG (highest quality, alpha dropped) to file
   name of folder path. The file is written beside its name and renamed over it, so a failed
   write leaves an old file whole. 0, or -1. */
ZOL_API t_zol_err jgraphics_image_surface_writepng(t_jsurface *s, const char *name, int16_t path,
                                                   int32_t dpi) ZOL_NOEXCEPT;
ZOL_API t_zol_err jgraphics_image_surface_writejpeg(t_jsurface *s, const char *name,
                                                    int16_t path) ZOL_NOEXCEPT;
/* The image as a PNG (type 0) or JPEG (type 1) file in a new block into *data (the caller frees
   it with sysmem_freeptr) and its byte count into *size; any other type, or a failure: *data
   null and *size 0. */
ZOL_API void jgraphics_write_image_surface_to_filedata(t_jsurface *s, int32_t type, void **data,
                                                       int32_t *size) ZOL_NOEXCEPT;
/* The image as a PNG in Base64 text on one line: *text a new zero-terminated block (the caller
   frees it with sysmem_freeptr), *length its characters + 1. Nothing unless text and length
   are both given; *text null and *length 0 when there is nothing to write. */
ZOL_API void jgraphics_write_image_surface_to_base64(t_jsurface *s, char **text,
                                                     int32_t *length) ZOL_NOEXCEPT;
/* The image file in length characters of Base64 text, or, when they hold none, a new copy of
   the built-in 512 x 512 "Missing Image" picture. Null for null text or length 0. */
ZOL_API t_jsurface *jgraphics_image_surface_create_from_base64(const char *text,
                                                               int32_t length) ZOL_NOEXCEPT;

/* The four-character codes of the file types images are read from: *count 34, *types a static
   list (*alloc 0: not to be freed). The first argument is not used. */
ZOL_API void jgraphics_getfiletypes(void *unused, int32_t *count, t_fourcc **types,
                                    char *alloc) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
