// SPDX-License-Identifier: GPL-3.0-or-later
/* The open-file and folder dialogs as the kernel offers them: the user interface shows them
   through its hooks and hands back a full name, which becomes a folder id, a name and a type
   here. The suppression setting answers cancel without asking. Main thread. */
#include <cstdio>
#include <string>

#include "kernel/files/dialog_hooks.h"
#include "kernel/files/dialogpaths_internal.h"
#include "kernel/files/dialogsettings_internal.h"
#include "zol_fileformat.h"
#include "zol_path.h"

namespace {

// "*.txt;*.json": each listed type's first registered suffix; empty offers every file.
std::string patterns_for(const t_fourcc *types, int16_t count)
{
    std::string patterns;
    for (int16_t i = 0; i < count; ++i) {
        t_symbol *suffix = nullptr;
        fileformat_firstsuffix(types[i], &suffix);
        if (!suffix || !*suffix->s_name) continue;
        if (!patterns.empty()) patterns += ';';
        patterns += std::string("*") + suffix->s_name;
    }
    return patterns;
}

}  // namespace

int16_t open_dialog(char *name, int16_t *path, t_fourcc *type, t_fourcc *typelist,
                    int16_t count) noexcept
{
    if (!name || !path || (count > 0 && !typelist)) return 1;
    if (dialog_getsuppressed() != 0) return 1;
    if (count < 0) count = 0;
    char fullname[ZOL_PATH_MAX] = "";
    int32_t cancelled = 1;
    try {
        std::string patterns = patterns_for(typelist, count);
        cancelled = dialog_hooks.opendialog_choose(typelist, count, patterns.c_str(), fullname,
                                                   sizeof fullname);
    } catch (...) {
        cancelled = 1;
    }
    t_fourcc key = dialog_takekey();  // the dialog has ended, chosen or not
    if (cancelled != 0) return 1;
    fullname[sizeof fullname - 1] = '\0';
    path_normalizename(fullname);
    char chosen[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    if (path_frompathname(fullname, &folder, chosen) != 0 || !*chosen) return 1;
    t_fourcc found = 0;
    if (count > 0) {
        fileformat_gettype(chosen, folder, &found, typelist, count, 1);
    } else {
        fileformat_lookupsuffix(chosen, &found);
    }
    std::snprintf(name, ZOL_PATH_MAX, "%s", chosen);
    *path = folder;
    if (type) *type = found;
    if (key) dialog_rememberfolder(key, folder);
    return 0;
}

int16_t getfolder(int16_t *path) noexcept
{
    if (!path) return 1;
    if (dialog_getsuppressed() != 0) return 1;
    *path = 0;
    char fullname[ZOL_PATH_MAX] = "";
    if (dialog_hooks.folderdialog_choose(fullname, sizeof fullname) != 0) return -1;
    fullname[sizeof fullname - 1] = '\0';
    path_normalizename(fullname);
    char item[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    if (path_frompathname(fullname, &folder, item) != 0 || *item) return -1;
    *path = folder;
    return 0;
}
