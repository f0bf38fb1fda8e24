// SPDX-License-Identifier: GPL-3.0-or-later
/* The save dialog as the kernel offers it: the type menu, starting row and folder, proposed
   name and default extension are made here, the user interface shows it through its hook; the
   suppression setting answers at once without asking. A folder set for the next save dialog
   opens that one dialog there; else the caller's folder, else a dialog key's remembered folder
   does, and the chosen folder is remembered under the key. The chosen name's type is its
   suffix's, 0 for a name whose suffix names none (the caller then decides). Main thread. */
#include <cstdio>
#include <memory>

#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/dialogs/savedialog.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

int16_t next_folder = 0;     // the next save dialog's folder, used once; 0: none
t_fourcc next_type = 0;      // the next save dialog's starting type, used once; 0: none

// Shows the dialog; 0 with the chosen full name, 1 cancelled, -1 failed.
int32_t run(char *name, int16_t start, t_fourcc preferred, t_fourcc *typelist, int16_t count,
            char *fullname, size_t size, int32_t *row)
{
    auto filter = std::make_unique<t_dialogfilter>();
    dialogfilter_build(filter.get(), typelist, count, 0, preferred);
    char folder[ZOL_PATH_MAX] = "";
    if (start && path_topathname(start, "", folder) != 0) folder[0] = '\0';
    if (!*folder) dialog_folderforkey(dialog_getkey(), folder);
    char proposed[512];
    std::snprintf(proposed, sizeof proposed, "%s", name);
    char suffix[ZOL_SUFFIX_MAX] = "";
    fileformat_typesuffix(name, suffix, typelist, count);
    const char *extension = suffix[0] == '.' ? suffix + 1 : suffix;
    const t_filedialog_request request = {
        1, typelist, count, dialog_savetitle(), filter.get(), folder, proposed, extension, row};
    return dialog_hooks.filedialog_run(&request, fullname, size);
}

}  // namespace

void saveasdialog_pathset(int16_t path, int16_t force) noexcept
{
    if (force || dialog_getdlgtofilepath()) next_folder = path;
}

void saveas_setselectedtype(t_fourcc type) noexcept
{
    next_type = type;
}

int16_t saveasdialog_extended(char *name, int16_t *path, t_fourcc *type, t_fourcc *typelist,
                              int16_t count) noexcept
{
    if (!name || !path || (count > 0 && !typelist)) return 1;
    if (dialog_getsuppressed() != 0) return 1;
    if (count <= 0) {
        // Text only, and the caller's type stays as it was.
        t_fourcc text = ZOL_FILETYPE_TEXT;
        t_fourcc own = 0;
        return saveasdialog_extended(name, path, &own, &text, 1) == 0 ? 0 : 1;
    }
    t_fourcc preferred = next_type ? next_type : (type && *type ? *type : typelist[0]);
    next_type = 0;
    int16_t start = next_folder ? next_folder : *path;
    next_folder = 0;
    char fullname[ZOL_PATH_MAX] = "";
    int32_t result = -1;
    int32_t row = 0;
    try {
        result = run(name, start, preferred, typelist, count, fullname, sizeof fullname, &row);
    } catch (...) {
        result = -1;
    }
    t_fourcc key = dialog_takekey();
    if (result != 0) {
        if (result < 0) post("Error in save dialog!\n");
        return 1;
    }
    fullname[sizeof fullname - 1] = '\0';
    path_normalizename(fullname);
    char chosen[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    if (path_frompotentialpathname(fullname, &folder, chosen) != 0 || !*chosen) return 1;
    std::snprintf(name, ZOL_PATH_MAX, "%s", chosen);
    *path = folder;
    if (type && fileformat_count() > 0) {
        t_fourcc found = 0;
        fileformat_lookupsuffix(chosen, &found);
        *type = found;
    }
    if (key) dialog_rememberfolder(key, folder);
    return 0;
}

int16_t saveas_dialog(char *name, int16_t *path, int16_t *binary) noexcept
{
    const t_fourcc binary_type = ZOL_FILETYPE_BINARY_PATCHER;
    if (!binary) {
        t_fourcc text = ZOL_FILETYPE_TEXT;
        t_fourcc type = text;
        return saveasdialog_extended(name, path, &type, &text, 1) == 0 ? 0 : 1;
    }
    t_fourcc types[] = {binary_type, ZOL_FILETYPE_TEXT};
    t_fourcc type = *binary ? binary_type : ZOL_FILETYPE_TEXT;
    if (saveasdialog_extended(name, path, &type, types, 2) != 0) return 1;
    *binary = type == binary_type ? 1 : 0;
    return type == binary_type ? 2 : 0;
}
