// SPDX-License-Identifier: GPL-3.0-or-later
/* The save dialog as the kernel offers it: the user interface shows it through its hook; the
   suppression setting answers cancel without asking it. Main thread. */
#include "kernel/files/dialog_hooks.h"
#include "kernel/files/dialogsettings_internal.h"
#include "zol_path.h"

int16_t saveasdialog_extended(char *name, int16_t *path, t_fourcc *type, t_fourcc *typelist,
                              int16_t count) noexcept
{
    if (!name || !path || !type || count < 0 || (count > 0 && !typelist)) return 1;
    if (dialog_getsuppressed() != 0) return 1;
    return dialog_hooks.saveasdialog(name, path, type, typelist, count) == 0 ? 0 : 1;
}
