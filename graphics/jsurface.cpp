// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces loaded from files, shared through a cache keyed by the file's full name.
   The cache holds no reference of its own: a surface leaves it when its last holder releases
   it, so an unused image is never kept. Blank surfaces for drawing into stay out of the cache.
   Main thread; the lock only keeps a stray call from another thread from corrupting the
   cache. */
#include "graphics/jsurface_internal.h"

#include <algorithm>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "zol_path.h"

namespace {

std::mutex cache_lock;
std::map<std::string, std::unique_ptr<t_jsurface>> &cache()
{
    static std::map<std::string, std::unique_ptr<t_jsurface>> surfaces;
    return surfaces;
}

}  // namespace

t_jsurface *jgraphics_image_surface_create_referenced(const char *name, int16_t path) noexcept
{
    if (!name || !name[0]) return nullptr;
    char full[ZOL_PATH_MAX];
    if (path_topathname(path, name, full) != 0) return nullptr;
    try {
        std::scoped_lock lock(cache_lock);
        auto &surfaces = cache();
        auto found = surfaces.find(full);
        if (found != surfaces.end()) {
            ++found->second->references;
            return found->second.get();
        }
        juce::File file(juce::String::fromUTF8(full));
        juce::Image image = juce::ImageFileFormat::loadFrom(file);
        if (!image.isValid()) return nullptr;
        auto surface = std::make_unique<t_jsurface>();
        surface->key = full;
        surface->references = 1;
        surface->image = image;
        t_jsurface *made = surface.get();
        surfaces.emplace(made->key, std::move(surface));
        return made;
    } catch (...) {
        return nullptr;
    }
}

void jgraphics_surface_reference(t_jsurface *s) noexcept
{
    if (!s) return;
    std::scoped_lock lock(cache_lock);
    ++s->references;
}

void jgraphics_surface_destroy(t_jsurface *s) noexcept
{
    if (!s) return;
    std::scoped_lock lock(cache_lock);
    if (--s->references > 0) return;
    if (s->key.empty()) {
        std::unique_ptr<t_jsurface> gone(s);
        return;
    }
    std::string key = s->key;  // the erase frees s
    cache().erase(key);
}

t_jsurface *jgraphics_image_surface_create(int32_t format, int32_t width,
                                           int32_t height) noexcept
{
    if (width < 0 || height < 0) return nullptr;
    juce::Image::PixelFormat pixels;
    switch (format) {
    case 0: pixels = juce::Image::ARGB; break;
    case 1: pixels = juce::Image::RGB; break;
    case 2: pixels = juce::Image::SingleChannel; break;
    default: return nullptr;
    }
    try {
        auto surface = std::make_unique<t_jsurface>();
        surface->references = 1;
        surface->image = juce::Image(pixels, std::max(width, 1), std::max(height, 1), true);
        return surface.release();
    } catch (...) {
        return nullptr;
    }
}

t_zol_err jgraphics_image_surface_get_pixel(t_jsurface *s, int32_t x, int32_t y,
                                            double *rgba) noexcept
{
    if (!s || !rgba || x < 0 || y < 0 || x >= s->image.getWidth() || y >= s->image.getHeight())
        return ZOL_ERR_INVALID_PTR;
    juce::Colour c = s->image.getPixelAt(x, y);
    rgba[0] = c.getFloatRed();
    rgba[1] = c.getFloatGreen();
    rgba[2] = c.getFloatBlue();
    rgba[3] = c.getFloatAlpha();
    return ZOL_ERR_NONE;
}

int32_t jgraphics_image_surface_get_width(t_jsurface *s) noexcept
{
    return s ? s->image.getWidth() : 0;
}

int32_t jgraphics_image_surface_get_height(t_jsurface *s) noexcept
{
    return s ? s->image.getHeight() : 0;
}
