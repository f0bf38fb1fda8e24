// SPDX-License-Identifier: GPL-3.0-or-later
/* Package prototypes in their least form: a table of the prototype files found in the
   packages' "prototypes" folders; nothing reads them yet. Main thread. */
#include "app/prefs/packages/prototypes_internal.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "zol_path.h"

namespace {

std::vector<std::string> prototypes;  // full names, main thread

void add_folder(int16_t path)
{
    char folder[ZOL_PATH_MAX] = {};
    if (path_topotentialname(path, "", folder, 0) != 0 || !folder[0]) return;
    std::vector<std::string> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    prototypes.insert(prototypes.end(), files.begin(), files.end());
}

}  // namespace

void prototypes_register(void) noexcept
{
    try {
        prototypes.clear();
        for (int16_t path : packages_createsubpathlist("prototypes")) add_folder(path);
    } catch (...) {
        prototypes.clear();  // short of memory: no prototypes offered rather than half
    }
}

int32_t prototypes_count(void) noexcept
{
    return static_cast<int32_t>(prototypes.size());
}

const char *prototypes_get(int32_t index) noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= prototypes.size()) return nullptr;
    return prototypes[static_cast<size_t>(index)].c_str();
}
