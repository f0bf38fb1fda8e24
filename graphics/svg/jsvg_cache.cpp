// SPDX-License-Identifier: GPL-3.0-or-later
/* The process-wide cache of SVG drawings by name, so that every icon file is read once. The
   table holds the drawings as plain data (it never frees them). Callers keep what the cache
   gives and never destroy it, so forgetting a name must not free its drawing: a forgotten
   drawing moves to a list of retired ones, and both are freed together when the interface
   shuts down. Main thread. */
#include <cstring>
#include <vector>

#include "graphics/svg/jsvg_internal.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_path.h"

namespace {

namespace jsvg_cache_local {
t_hashtab *cache = nullptr;       // name -> t_jsvg *, stored as plain data
std::vector<t_jsvg *> retired;    // forgotten by name, still held by callers
}  // namespace jsvg_cache_local

const t_fourcc svg_type = ZOL_FOURCC('s', 'v', 'g', ' ');

t_jsvg *cached(t_symbol *name)
{
    t_object *found = nullptr;
    if (!jsvg_cache_local::cache ||
        hashtab_lookup(jsvg_cache_local::cache, name, &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_jsvg *>(found);
}

void destroy_entry(t_hashtab_entry *entry, void *)
{
    jsvg_destroy(reinterpret_cast<t_jsvg *>(entry->value));
}

}  // namespace

void jsvg_load_cached(t_symbol *name, t_jsvg **out) noexcept
{
    if (!name || !out) return;
    if (t_jsvg *svg = cached(name)) {
        *out = svg;
        return;
    }
    if (!jsvg_cache_local::cache && !(jsvg_cache_local::cache = hashtab_new(0))) return;
    // Names that do not fit a name buffer are refused rather than cut to another name.
    if (std::strlen(name->s_name) >= ZOL_PATH_MAX) return;
    char file[ZOL_PATH_MAX];
    std::strcpy(file, name->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(file, &path, &type, &svg_type, 1) != 0) return;
    t_jsvg *svg = jsvg_create_from_file(file, path);
    if (!svg) return;
    if (hashtab_storeflags(jsvg_cache_local::cache, name, reinterpret_cast<t_object *>(svg),
                           ZOL_OBJ_FLAG_DATA) != ZOL_ERR_NONE) {
        jsvg_destroy(svg);
        return;
    }
    *out = svg;
}

void jsvg_cache_purgename(t_symbol *name) noexcept
{
    t_jsvg *svg = name ? cached(name) : nullptr;
    if (!svg) return;
    try {
        jsvg_cache_local::retired.push_back(svg);
    } catch (...) {
        return;  // no room to keep it: stay cached rather than leave callers dangling
    }
    hashtab_chuckkey(jsvg_cache_local::cache, name);
}

void jsvg_cache_free(void) noexcept
{
    if (jsvg_cache_local::cache) {
        hashtab_funall(jsvg_cache_local::cache, reinterpret_cast<method>(destroy_entry), nullptr);
        hashtab_chuck(jsvg_cache_local::cache);
        jsvg_cache_local::cache = nullptr;
    }
    for (t_jsvg *svg : jsvg_cache_local::retired) jsvg_destroy(svg);
    jsvg_cache_local::retired.clear();
}
