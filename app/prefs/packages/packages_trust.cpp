// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefs/packages/packages_trust.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/prefs/packages/packages_roots_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"

namespace {

// Resolved so that a name cannot climb out of a folder by its spelling.
std::filesystem::path resolved(const std::string &name)
{
    std::error_code failed;
    // Also takes names that do not exist; on failure the empty path returned below makes inside()
    // answer false.
    std::filesystem::path p = std::filesystem::weakly_canonical(name, failed);
    return failed ? std::filesystem::path() : p;
}

// Compares whole components: "/opt/packages-old/a" is not inside "/opt/packages", though a plain
// text prefix test would say so. A path equal to the folder is not inside either.
bool inside(const std::filesystem::path &file, const std::filesystem::path &folder)
{
    if (file.empty() || folder.empty()) return false;
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        if (f == file.end() || *f != *d) return false;
    }
    return f != file.end();
}

}  // namespace

int32_t packages_isinstalledfile(int16_t path, const char *name) noexcept
{
    if (!name || !*name) return 0;
    try {
        const std::string folder = packages_foldername(path);
        if (folder.empty()) return 0;
        // Resolved after joining, so ".." or a link in name is judged by where it ends. The
        // folders compared below are resolved too, as a link in their own path would otherwise
        // prevent a match.
        const std::filesystem::path file = resolved(folder + "/" + name);
        if (inside(file, resolved(packages_foldername(path_getapppath())))) return 1;
        for (const PackageRoot &root : packages_roots())
            if (inside(file, resolved(root.folder))) return 1;
    } catch (...) {
        return 0;
    }
    return 0;
}
