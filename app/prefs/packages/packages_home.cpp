// SPDX-License-Identifier: GPL-3.0-or-later
/* A package's home patcher: the file its info names under "homepatcher", found in the package
   folder or, failing that, anywhere below it (depth first), opened and shown. Main thread. */
#include "app/prefs/packages/packages_internal.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/prefs/packages/packages_roots_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_loader.h"
#include "zol_path.h"

namespace {

// The folder holding file under top: top itself first, then its subfolders depth first.
std::string holder_of(const std::string &top, const std::string &file)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(top + "/" + file, error)) return top;
    std::vector<std::string> folders;
    for (const auto &entry : std::filesystem::directory_iterator(top, error)) {
        if (entry.is_directory(error)) folders.push_back(entry.path().string());
    }
    std::sort(folders.begin(), folders.end());
    for (const std::string &folder : folders) {
        std::string found = holder_of(folder, file);
        if (!found.empty()) return found;
    }
    return "";
}

}  // namespace

void packages_openhomepatcher(t_symbol *name) noexcept
{
    try {
        t_dictionary *record = name ? packages_getentry(name) : nullptr;
        if (!record) return;
        const char *text = nullptr;
        t_symbol *symbol = nullptr;
        std::string file;
        if (dictionary_getstring(record, gensym("homepatcher"), &text) == ZOL_ERR_NONE && text)
            file = text;
        else if (dictionary_getsym(record, gensym("homepatcher"), &symbol) == ZOL_ERR_NONE &&
                 symbol)
            file = symbol->s_name;
        t_atom_long vol = 0;
        if (file.empty() || dictionary_getlong(record, gensym("vol"), &vol) != ZOL_ERR_NONE ||
            !vol)
            return;
        std::string top = packages_foldername(static_cast<int16_t>(vol));
        if (top.empty()) return;
        std::string folder = holder_of(top, file);
        if (folder.empty()) return;
        int16_t path = path_folderid(folder.c_str(), 0);
        if (!path) return;
        if (t_object *opened = fileload(file.c_str(), path))
            object_method(opened, gensym("vis"));
    } catch (...) {
        // out of memory: nothing is opened
    }
}
