// SPDX-License-Identifier: GPL-3.0-or-later
/* The package roots, the search path's share of them and the folders of one name inside every
   package. A package is any folder in a root; its description file and platform checks come
   with the package registry. Safe mode keeps every package out, so a broken package can be got
   past by holding the keys. A chosen interface translation may bring translated packages: one
   stands in for the package of its name, whose own folders still serve what it lacks, and one
   that has no such package is a package of its own. Main thread. */
#include "app/prefs/packages_internal.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <strings.h>
#include <system_error>

#include "app/shell/startup.h"
#include "kernel/files/path_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_path.h"

namespace {

struct Package {
    std::string name;
    std::string folder;  // the folder that serves the package: translated when there is one
    std::string base;    // the untranslated package's folder beneath it, or empty
};

// The translated packages by folder name, read once per chosen translation.
struct TranslationPackages {
    bool read = false;
    std::map<std::string, std::string> folders;
};

TranslationPackages &translated()
{
    static TranslationPackages kept;
    return kept;
}

std::string folder_name(int16_t path)
{
    const t_pathrecord *folder = path_indexlookup(path);
    return folder ? std::string(folder->name) : std::string();
}

std::vector<std::string> package_roots()
{
    std::vector<std::string> roots;
    for (int16_t base : {path_getsupportpath(), path_getapppath()}) {
        std::string folder = folder_name(base);
        if (folder.empty()) continue;
        std::string root = folder + "/packages";
        if (os_file_kind(root.c_str()) != OS_FILE_FOLDER) continue;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    return roots;
}

std::vector<std::string> subfolders(const std::string &folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory(error)) found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Every package, the first root's first and in name order within a root, then the translated
// packages that stand in for none, in name order.
std::vector<Package> package_list()
{
    std::vector<Package> packages;
    const TranslationPackages &t = translated();
    std::vector<std::string> standing_in;
    for (const std::string &root : package_roots()) {
        for (const std::string &name : subfolders(root)) {
            std::string folder = root + "/" + name;
            auto found = t.folders.find(name);
            if (found == t.folders.end()) {
                packages.push_back(Package{name, folder, {}});
                continue;
            }
            packages.push_back(Package{name, found->second, folder});
            standing_in.push_back(name);
        }
    }
    for (const auto &[name, folder] : t.folders) {
        if (std::find(standing_in.begin(), standing_in.end(), name) == standing_in.end())
            packages.push_back(Package{name, folder, {}});
    }
    return packages;
}

bool is_folder(const std::string &name)
{
    return os_file_kind(name.c_str()) == OS_FILE_FOLDER;
}

}  // namespace

int16_t packages_getpackagepath(const char *name) noexcept
{
    if (!name || !*name || startup_getsafemode()) return 0;
    try {
        for (const Package &package : package_list()) {
            if (strcasecmp(package.name.c_str(), name) == 0)
                return path_folderid(package.folder.c_str(), 0);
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
        for (const Package &package : package_list()) {
            if (int16_t id = path_folderid(package.folder.c_str(), 0)) path_addpath(id, 1, 0);
            if (package.base.empty()) continue;
            // What the translation lacks comes from the package itself.
            for (const std::string &sub : subfolders(package.base)) {
                if (is_folder(package.folder + "/" + sub)) continue;
                std::string own = package.base + "/" + sub;
                if (int16_t id = path_folderid(own.c_str(), 0)) path_addpath(id, 1, 0);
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
    for (const Package &package : package_list()) {
        std::string folder = package.folder + "/" + name;
        if (!is_folder(folder)) {
            if (package.base.empty()) continue;
            folder = package.base + "/" + name;
            if (!is_folder(folder)) continue;
        }
        int16_t id = path_folderid(folder.c_str(), 0);
        if (id && std::find(paths.begin(), paths.end(), id) == paths.end()) paths.push_back(id);
    }
    return paths;
}

void packages_readtranslationpackages(int16_t translation) noexcept
{
    TranslationPackages &t = translated();
    if (t.read) return;
    t.read = true;
    try {
        std::string folder = folder_name(translation);
        if (folder.empty()) return;
        std::string root = folder + "/packages";
        for (const std::string &name : subfolders(root)) t.folders[name] = root + "/" + name;
    } catch (...) {
        t.folders.clear();  // out of memory: the packages stay untranslated
    }
}

void packages_forgettranslationpackages(void) noexcept
{
    translated().read = false;
    translated().folders.clear();
}
