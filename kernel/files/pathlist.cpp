// SPDX-License-Identifier: GPL-3.0-or-later
/* The search path: the folders in which files are looked for by name, in the order they were
   added, each at most once. It is changed and read on the main thread only, so it takes no
   lock. */
#include "kernel/files/pathlist_internal.h"

#include <algorithm>
#include <vector>

#include "kernel/files/path_internal.h"

namespace {

std::vector<int16_t> search_path;

}  // namespace

t_zol_err pathlist_search_add(int16_t path) noexcept
{
    if (!path_indexlookup(path)) return ZOL_ERR_INVALID_PTR;
    if (std::find(search_path.begin(), search_path.end(), path) != search_path.end())
        return ZOL_ERR_DUPLICATE;
    try {
        search_path.push_back(path);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

t_zol_err pathlist_search_remove(int16_t path) noexcept
{
    auto found = std::find(search_path.begin(), search_path.end(), path);
    if (found == search_path.end()) return ZOL_ERR_GENERIC;
    search_path.erase(found);
    return ZOL_ERR_NONE;
}

int16_t pathlist_search_next(int16_t *path) noexcept
{
    if (!path || search_path.empty()) return -1;
    if (*path == 0) {
        *path = search_path.front();
        return 0;
    }
    auto found = std::find(search_path.begin(), search_path.end(), *path);
    if (found == search_path.end() || found + 1 == search_path.end()) return -1;
    *path = *(found + 1);
    return 0;
}
