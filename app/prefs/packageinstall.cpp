// SPDX-License-Identifier: GPL-3.0-or-later
/* Pending package installs in their least form. The pending list and the archives it names
   stay where they are: they are applied, and only then deleted, once the archive reader and
   the package registry can carry an install out; deleting them earlier would lose the user's
   downloads. Skipped in safe mode, like every package pass. Main thread. */
#include "app/prefs/packageinstall_internal.h"

#include "app/shell/startup.h"
#include "zol_path.h"
#include "zol_prefs.h"

int32_t packages_install_pending(void) noexcept
{
    if (startup_getsafemode()) return 0;
    int16_t folder = 0;
    if (preferences_path("packages_install", 0, &folder) != 0) return 0;
    char name[ZOL_PATH_MAX];
    return path_topathname(folder, "packages_install.json", name) == 0 ? 1 : 0;
}
