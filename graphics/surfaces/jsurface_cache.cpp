// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces loaded by name and folder, shared through a kernel hash table keyed by the
   text "<name>_<folder>". The table holds no reference of its own: a surface leaves it when its
   last holder releases it, so an unused image is never kept, and a later load reads the file
   again. Blank surfaces for drawing into stay out of the table. Main thread: the table and the
   surfaces' counts are not guarded. */
#include <cstdio>

#include "graphics/surfaces/jsurface_internal.h"
#include "zol_hashtab.h"
#include "zol_jsurface.h"
#include "zol_linklist.h"
#include "zol_path.h"

namespace {

// Made on first use; its values are surface pointers, not objects: never freed nor sent messages.
t_hashtab *cache()
{
    static t_hashtab *surfaces = [] {
        t_hashtab *table = hashtab_new(0);
        if (table) hashtab_flags(table, ZOL_OBJ_FLAG_DATA);
        return table;
    }();
    return surfaces;
}

}  // namespace

t_jsurface *jgraphics_image_surface_create_referenced(const char *name, int16_t path) noexcept
{
    if (!name) return nullptr;
    char text[ZOL_PATH_MAX + 16];
    std::snprintf(text, sizeof text, "%s_%d", name, static_cast<int>(path));
    t_symbol *key = gensym(text);
    t_hashtab *table = cache();
    t_object *found = nullptr;
    if (table && hashtab_lookup(table, key, &found) == ZOL_ERR_NONE && found)
        return jgraphics_surface_reference(reinterpret_cast<t_jsurface *>(found));
    t_jsurface *surface = jgraphics_image_surface_create_from_file(name, path);
    if (surface && table) {
        surface->key = key;
        hashtab_store(table, key, reinterpret_cast<t_object *>(surface));
    }
    return surface;
}

void jsurface_cache_forget(t_symbol *key) noexcept
{
    if (t_hashtab *table = cache()) hashtab_chuckkey(table, key);
}
