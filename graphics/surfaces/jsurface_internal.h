// SPDX-License-Identifier: GPL-3.0-or-later
/* The image surface record the drawing files share. A surface is either a toolkit image with
   the one toolkit Graphics that every context on it draws through (made by the first graphics
   state on the surface and owned from then on), or the target of a context made around a
   component's paint: no image, the caller's Graphics (never owned) and the component's size.
   A surface loaded from a file also sits in the file cache under its key; the cache holds no
   reference, and the last release takes the entry out. Main thread, plain reference count. */
#pragma once

#include <memory>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "graphics/context/jgraphics_toolkit.h"
#include "platform/internal_api.h"
#include "zol_jgraphics.h"

struct jsurface {
    juce::Image image;                   /* null for a paint target */
    juce::Graphics *graphics = nullptr;  /* draws into image, or the caller's; null before */
    int32_t owns_graphics = 0;           /* set: releasing the surface deletes graphics */
    double width = 0.0;                  /* pixels; only a paint target has a size here */
    double height = 0.0;
    double device_offset_x = 0.0;
    double device_offset_y = 0.0;
    int32_t references = 1;
    t_symbol *key = nullptr;                         /* the file cache's name for it, or null */
    std::unique_ptr<juce::Image::BitmapData> pixel_lock;  /* the current lock of the pixels */
};

/* A surface record around graphics for a paint of width by height: not owned, one reference. */
t_jsurface *jsurface_create_for_graphics(juce::Graphics &graphics, double width,
                                         double height) noexcept;
/* The Graphics drawing into s, made and owned by s when it has an image and none yet; null for
   a surface that has neither, or when out of memory. */
ZOL_INTERNAL juce::Graphics *jsurface_graphics(t_jsurface *s) noexcept;
/* Takes key out of the file cache (the entry only: the surface is being released). */
void jsurface_cache_forget(t_symbol *key) noexcept;
/* The image file in size bytes of data, as its decoder gives it; an invalid image for bytes no
   decoder reads, or that declare more than jsurface_max_side pixels on a side (not decoded). */
ZOL_INTERNAL juce::Image jsurface_decode(const void *data, size_t size) noexcept;
constexpr int jsurface_max_side = 16384;
/* Ends the surface's pixel lock, if any. */
ZOL_INTERNAL void jsurface_unlock(t_jsurface *s) noexcept;
/* The first frame of the file fullname (absolute) as the video engine's movie class reads it:
   a new surface, or null when the class is missing, answers no surface, or is already loading
   (a load started from inside it). */
ZOL_INTERNAL t_jsurface *jsurface_from_movie(const char *fullname) noexcept;
/* True while the movie class is loading a file for jsurface_from_movie. */
ZOL_INTERNAL bool jsurface_movie_running() noexcept;
/* Appends image as a PNG file to out: 8 bits a channel, RGB for an RGB image and RGB with alpha
   otherwise, with a physical-size chunk of round(dpi x 39.3700787) pixels a metre when dpi is
   above 0. False when the image is null or the encoder fails (out may hold part of a file). */
ZOL_INTERNAL bool jsurface_encode_png(const juce::Image &image, int32_t dpi,
                                      std::vector<unsigned char> &out) noexcept;
/* The built-in "Missing Image" picture as a PNG file in one line of Base64 text, and the text's
   length in characters. */
ZOL_INTERNAL const char *jsurface_placeholder_base64() noexcept;
ZOL_INTERNAL size_t jsurface_placeholder_length() noexcept;
/* A PNG file in size bytes decoded by libpng: RGB when opaque, else ARGB; invalid when damaged. */
ZOL_INTERNAL juce::Image jsurface_decode_png(const void *data, size_t size) noexcept;
/* A JPEG file in size bytes decoded by libjpeg as RGB; invalid when damaged or cut short. */
ZOL_INTERNAL juce::Image jsurface_decode_jpeg(const void *data, size_t size) noexcept;
/* The first image of a GIF file in size bytes; invalid when damaged or cut short. */
ZOL_INTERNAL juce::Image jsurface_decode_gif(const void *data, size_t size) noexcept;
