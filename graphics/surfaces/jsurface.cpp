// SPDX-License-Identifier: GPL-3.0-or-later
/* Making, counting and releasing image surfaces, and reading their size. A blank
   surface is a native toolkit image cleared to 0 in one of three formats; sizes of 0 or less
   become 1, and an image larger than the toolkit can address (its byte count must fit an int)
   answers null rather than overflowing inside the toolkit. Releasing deletes the owned
   Graphics before the image it draws into. Main thread; the count is a plain integer. */
#include "graphics/surfaces/jsurface_internal.h"

#include <climits>
#include <cstdint>

namespace {

juce::Image::PixelFormat pixel_format(int32_t format)
{
    switch (format) {
    case 0: return juce::Image::ARGB;
    case 1: return juce::Image::RGB;
    default: return juce::Image::SingleChannel;
    }
}

int64_t bytes_per_pixel(juce::Image::PixelFormat format)
{
    return format == juce::Image::ARGB ? 4 : format == juce::Image::RGB ? 3 : 1;
}

// The toolkit keeps a line's stride and the image's byte count in ints.
bool fits_the_toolkit(juce::Image::PixelFormat format, int64_t width, int64_t height)
{
    int64_t stride = (bytes_per_pixel(format) * width + 3) & ~int64_t{3};
    return stride <= INT_MAX && stride * height <= INT_MAX;
}

void release(t_jsurface *s)
{
    std::unique_ptr<t_jsurface> gone(s);
    if (s->key) jsurface_cache_forget(s->key);
    if (s->owns_graphics) std::unique_ptr<juce::Graphics> owned(s->graphics);
    s->graphics = nullptr;
    s->pixel_lock.reset();
}

}  // namespace

t_jsurface *jgraphics_image_surface_create(int32_t format, int32_t width,
                                           int32_t height) noexcept
{
    juce::Image::PixelFormat pixels = pixel_format(format);
    int w = width > 0 ? width : 1, h = height > 0 ? height : 1;
    if (!fits_the_toolkit(pixels, w, h)) return nullptr;
    try {
        auto surface = std::make_unique<t_jsurface>();
        surface->image = juce::Image(pixels, w, h, true);
        juce::Image::BitmapData bits(surface->image, juce::Image::BitmapData::readOnly);
        if (!bits.data) return nullptr;  // the toolkit's allocation failed without throwing
        return surface.release();
    } catch (...) {
        return nullptr;
    }
}

t_jsurface *jsurface_create_for_image(const juce::Image &image) noexcept
{
    try {
        auto surface = std::make_unique<t_jsurface>();
        surface->image = image;
        return surface.release();
    } catch (...) {
        return nullptr;
    }
}

t_jsurface *jsurface_create_for_graphics(juce::Graphics &graphics, double width,
                                         double height) noexcept
{
    try {
        auto surface = std::make_unique<t_jsurface>();
        surface->graphics = &graphics;
        surface->width = width;
        surface->height = height;
        return surface.release();
    } catch (...) {
        return nullptr;
    }
}

juce::Graphics *jsurface_graphics(t_jsurface *s) noexcept
{
    if (!s) return nullptr;
    if (s->graphics || !s->image.isValid()) return s->graphics;
    try {
        s->graphics = std::make_unique<juce::Graphics>(s->image).release();
        s->owns_graphics = 1;
    } catch (...) {
        return nullptr;
    }
    return s->graphics;
}

t_jsurface *jgraphics_surface_reference(t_jsurface *s) noexcept
{
    if (s) ++s->references;
    return s;
}

void jgraphics_surface_destroy(t_jsurface *s) noexcept
{
    if (s && --s->references == 0) release(s);
}

int32_t jgraphics_image_surface_get_width(t_jsurface *s) noexcept
{
    return s ? s->image.getWidth() : 0;
}

int32_t jgraphics_image_surface_get_height(t_jsurface *s) noexcept
{
    return s ? s->image.getHeight() : 0;
}
