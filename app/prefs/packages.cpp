// SPDX-License-Identifier: GPL-3.0-or-later
/* The package roots, the search path's share of them and the folders of one name inside every
   package. A package is any folder in a root; its description file and platform checks come
   with the package registry. Safe mode keeps every package out, so a broken package can be got
   past by holding the keys. */
#include "app/prefs/packages_internal.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <strings.h>
#include <system_error>

#include "app/shell/startup.h"
#include "kernel/files/path_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_path.h"

namespace {

std::vector<std::string> package_roots()
{
    std::vector<std::string> roots;
    for (int16_t base : {path_getsupportpath(), path_getapppath()}) {
        const t_pathrecord *folder = path_indexlookup(base);
        if (!folder) continue;
        std::string root = std::string(folder->name) + "/packages";
        if (os_file_kind(root.c_str()) != OS_FILE_FOLDER) continue;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    return roots;
}

}  // namespace

int16_t packages_getpackagepath(const char *name) noexcept
{
    if (!name || !*name || startup_getsafemode()) return 0;
    try {
        for (const std::string &root : package_roots()) {
            std::error_code error;
            for (const auto &entry : std::filesystem::directory_iterator(root, error)) {
                if (!entry.is_directory(error)) continue;
                std::string package = entry.path().filename().string();
                if (strcasecmp(package.c_str(), name) != 0) continue;
                return path_folderid(entry.path().c_str(), 0);
            }
        }
    } catch (...) {
        return 0;
    }
    return 0;
}

void packages_scan(void) noexcept
{
    if (startup_getsafemode()) return;
    try {
        for (const std::string &root : package_roots()) {
            std::vector<std::string> packages;
            std::error_code error;
            for (const auto &entry : std::filesystem::directory_iterator(root, error)) {
                if (entry.is_directory(error)) packages.push_back(entry.path().string());
            }
            std::sort(packages.begin(), packages.end());
            for (const std::string &package : packages) {
                if (int16_t id = path_folderid(package.c_str(), 0)) path_addpath(id, 1, 0);
            }
        }
    } catch (...) {
        // The packages added so far stay on the search path.
    }
}

std::vector<int16_t> packages_createsubpathlist(const char *name)
{
    std::vector<int16_t> paths;
    if (!name || !*name || startup_getsafemode()) return paths;
    for (const std::string &root : package_roots()) {
        std::vector<std::string> packages;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(root, error)) {
            if (entry.is_directory(error)) packages.push_back(entry.path().string());
        }
        std::sort(packages.begin(), packages.end());
        for (const std::string &package : packages) {
            std::string folder = package + "/" + name;
            if (os_file_kind(folder.c_str()) != OS_FILE_FOLDER) continue;
            if (int16_t id = path_folderid(folder.c_str(), 0)) paths.push_back(id);
        }
    }
    return paths;
}
