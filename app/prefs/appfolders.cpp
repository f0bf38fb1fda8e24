// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's own folders (help, content, default settings ...) are looked for where
   an installation keeps them, in a fixed order, so a folder in the resources wins over one a
   user put on the search path. */
#include "app/prefs/appfolders_internal.h"

#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_path.h"

int16_t appfolders_subfolder(int16_t path, const char *name) noexcept
{
    int16_t found = 0;
    if (path == 0 || !name || path_isfolder(path, name, 1) != 1) return 0;
    return path_getpath(path, name, &found) == 0 ? found : 0;
}

int16_t appfolders_find(const char *name) noexcept
{
    int16_t resources = path_getsupportpath();
    if (int16_t found = appfolders_subfolder(resources, name)) return found;
    if (int16_t found = appfolders_subfolder(path_getapppath(), name)) return found;
    if (int16_t found = appfolders_subfolder(appfolders_subfolder(resources, "support"), name))
        return found;
    int16_t holder = 0;  // the folder of the search path that holds name
    if (nameinpath(name, &holder) == 0 && holder) return appfolders_subfolder(holder, name);
    return 0;
}
