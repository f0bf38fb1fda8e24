// SPDX-License-Identifier: GPL-3.0-or-later
/* The image surface record the drawing files share. A surface is either a toolkit image with
   the one toolkit Graphics that every context on it draws through (made by the first graphics
   state on the surface and owned from then on), or the target of a context made around a
   component's paint: no image, the caller's Graphics (never owned) and the component's size.
   A surface loaded from a file also sits in the file cache under its key; the cache holds no
   reference, and the last release takes the entry out. Main thread, plain reference count. */
#pragma once

#include <memory>

#include <juce_graphics/juce_graphics.h>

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
