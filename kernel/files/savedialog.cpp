// SPDX-License-Identifier: GPL-3.0-or-later
/* The save dialog as the kernel offers it: the user interface shows it through its hook; the
   suppression setting answers cancel without asking it. A folder set for the next save dialog
   opens that one dialog there; else a dialog key's remembered folder does, and the chosen
   folder is remembered under the key. Main thread. */
#include "kernel/files/dialog_hooks.h"
#include "kernel/files/dialogpaths_internal.h"
#include "kernel/files/dialogsettings_internal.h"
#include "kernel/files/savedialog.h"
#include "zol_path.h"

namespace {

int16_t next_folder = 0;  // the next save dialog's folder, used once; 0: none

}  // namespace

void saveasdialog_pathset(int16_t path, int16_t force) noexcept
{
    if (force || dialog_getdlgtofilepath()) next_folder = path;
}

int16_t saveasdialog_extended(char *name, int16_t *path, t_fourcc *type, t_fourcc *typelist,
                              int16_t count) noexcept
{
    if (!name || !path || !type || count < 0 || (count > 0 && !typelist)) return 1;
    if (dialog_getsuppressed() != 0) return 1;
    if (next_folder) *path = next_folder;
    else if (t_fourcc key = dialog_getkey(); !*path && key && dialog_getfolderfortype(key))
        *path = dialog_getfolderfortype(key);
    next_folder = 0;
    int16_t result = dialog_hooks.saveasdialog(name, path, type, typelist, count) == 0 ? 0 : 1;
    t_fourcc key = dialog_takekey();
    if (result == 0 && key) dialog_rememberfolder(key, *path);
    return result;
}
