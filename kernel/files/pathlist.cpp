// SPDX-License-Identifier: GPL-3.0-or-later
/* The search path: the folders in which files are looked for by name, in the order they were
   added, each at most once; and the default list, whose first folder is the default path (0).
   Both are changed and read on the main thread only, so they take no lock. */
#include "kernel/files/pathlist_internal.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/files/path_internal.h"
#include "kernel/files/specialfolders_internal.h"

namespace {

std::vector<int16_t> search_path;
std::vector<int16_t> default_list;

/* The subfolders of folder, depth first in name order; links to folders are not followed, so a
   link back up cannot make the walk endless. */
void add_subfolders(const std::string &folder, std::vector<int16_t> &list)
{
    std::error_code error;
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory(error) && !entry.is_symlink(error))
            names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        if (int16_t id = path_folderid(name.c_str(), 0)) list.push_back(id);
        add_subfolders(name, list);
    }
}

}  // namespace

void pathlist_default_build(int16_t path, int32_t recursive) noexcept
{
    default_list.clear();
    const t_pathrecord *folder = path_indexlookup(path);
    if (path >= 0 || !folder) return;
    try {
        default_list.push_back(path);
        if (recursive) add_subfolders(folder->name, default_list);
    } catch (...) {
        // out of memory: the folders listed so far stay
    }
}

int16_t pathlist_default_first(void) noexcept
{
    return default_list.empty() ? 0 : default_list.front();
}

int32_t pathlist_default_count(void) noexcept
{
    return static_cast<int32_t>(default_list.size());
}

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
