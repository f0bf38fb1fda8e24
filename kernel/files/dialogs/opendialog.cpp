// SPDX-License-Identifier: GPL-3.0-or-later
/* The open-file and folder dialogs as the kernel offers them: the type menu and starting folder
   are made here, the user interface shows the dialog through its hook and hands back a full
   name, which becomes a folder id, a name and a type. The suppression setting answers at once
   without asking. Main thread. */
#include <cstdio>
#include <memory>

#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"

void dialog_folderforkey(t_fourcc key, char *fullname) noexcept
{
    fullname[0] = '\0';
    int16_t folder = key ? dialog_getfolderfortype(key) : 0;
    if (folder && path_topathname(folder, "", fullname) != 0) fullname[0] = '\0';
}

int16_t open_dialog(char *name, int16_t *path, t_fourcc *type, t_fourcc *typelist,
                    int16_t count) noexcept
{
    if (!name || !path || (count > 0 && !typelist)) return 1;
    if (dialog_getsuppressed() != 0) return 1;
    if (count < 0) count = 0;
    char fullname[ZOL_PATH_MAX] = "";
    int32_t result = -1;
    try {
        auto filter = std::make_unique<t_dialogfilter>();
        dialogfilter_build(filter.get(), typelist, count, 1, 0);
        char folder[ZOL_PATH_MAX];
        dialog_folderforkey(dialog_getkey(), folder);
        const t_filedialog_request request = {
            0, typelist, count, dialog_opentitle(), filter.get(), folder, "", "", nullptr};
        result = dialog_hooks.filedialog_run(&request, fullname, sizeof fullname);
    } catch (...) {
        result = -1;
    }
    t_fourcc key = dialog_takekey();  // the dialog has ended, chosen or not
    if (result != 0) {
        if (result < 0) post("Error in file open dialog!\n");
        return 1;
    }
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
