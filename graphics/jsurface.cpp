// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces loaded from files, shared through a cache keyed by the file's full name.
   The cache holds no reference of its own: a surface leaves it when its last holder releases
   it, so an unused image is never kept. Main thread; the lock only keeps a stray call from
   another thread from corrupting the cache. */
#include "zol_jgraphics.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <juce_graphics/juce_graphics.h>

#include "zol_path.h"

struct jsurface {
    std::string key;  // the full name it was loaded from
    int32_t references;
    juce::Image image;
};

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
    std::string key = s->key;  // the erase frees s
    cache().erase(key);
}

int32_t jgraphics_image_surface_get_width(t_jsurface *s) noexcept
{
    return s ? s->image.getWidth() : 0;
}

int32_t jgraphics_image_surface_get_height(t_jsurface *s) noexcept
{
    return s ? s->image.getHeight() : 0;
}
