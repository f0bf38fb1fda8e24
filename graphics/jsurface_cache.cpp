// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces loaded from files, shared through a cache keyed by the file's full name. The
   cache holds no reference of its own: a surface leaves it when its last holder releases it,
   so an unused image is never kept. Blank surfaces for drawing into stay out of the cache.
   Main thread; the lock only keeps a stray call from another thread from corrupting the
   table. */
#include <map>
#include <memory>
#include <mutex>

#include "graphics/jsurface_internal.h"
#include "zol_path.h"

namespace {

std::mutex cache_lock;

std::map<t_symbol *, t_jsurface *> &cache()
{
    static std::map<t_symbol *, t_jsurface *> surfaces;
    return surfaces;
}

}  // namespace

t_jsurface *jgraphics_image_surface_create_referenced(const char *name, int16_t path) noexcept
{
    if (!name || !name[0]) return nullptr;
    char full[ZOL_PATH_MAX];
    if (path_topathname(path, name, full) != 0) return nullptr;
    try {
        t_symbol *key = gensym(full);
        std::scoped_lock lock(cache_lock);
        auto &surfaces = cache();
        auto found = surfaces.find(key);
        if (found != surfaces.end()) return jgraphics_surface_reference(found->second);
        juce::File file(juce::String::fromUTF8(full));
        juce::Image image = juce::ImageFileFormat::loadFrom(file);
        if (!image.isValid()) return nullptr;
        auto surface = std::make_unique<t_jsurface>();
        surface->key = key;
        surface->image = image;
        surfaces.emplace(key, surface.get());
        return surface.release();
    } catch (...) {
        return nullptr;
    }
}

void jsurface_cache_forget(t_symbol *key) noexcept
{
    std::scoped_lock lock(cache_lock);
    cache().erase(key);
}
