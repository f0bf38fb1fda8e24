// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache: a map from file name to the search-path folder that holds it, filled
   from the folders on the search path in their order, so the first folder wins as it does in
   a search. Files added later are not seen until it is built again. Main thread. */
#include "kernel/files/pathcache_internal.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

#include "kernel/files/pathlist_internal.h"
#include "zol_path.h"

namespace {

std::unordered_map<std::string, int16_t> cache;  // main thread

void add_folder(int16_t path)
{
    char folder[ZOL_PATH_MAX] = {};
    if (path_topotentialname(path, "", folder, 0) != 0 || !folder[0]) return;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        cache.emplace(entry.path().filename().string(), path);  // keeps an earlier folder's
    }
}

}  // namespace

void pathcache_build(void) noexcept
{
    try {
        cache.clear();
        for (int16_t path = 0; pathlist_search_next(&path) == 0;) add_folder(path);
    } catch (...) {
        cache.clear();  // short of memory: look-ups miss and callers search the folders
    }
}

int32_t pathcache_lookup(const char *name, int16_t *out_path) noexcept
{
    if (!name || !out_path) return -1;
    try {
        auto it = cache.find(name);
        if (it == cache.end()) return -1;
        *out_path = it->second;
        return 0;
    } catch (...) {
        return -1;
    }
}

void pathcache_free(void) noexcept
{
    cache.clear();
}
