// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the user's projects live. Looked up on each call: the folders may be made while the
   program runs, and a missing one must not be remembered as missing. Main thread. */
#include "browser/projects/projectfolders_internal.h"

#include "kernel/files/paths/specialfolders.h"
#include "zol_path.h"

namespace {

int16_t user_subfolder(int16_t user, const char *name)
{
    int16_t found = 0;
    return user && path_getpath(user, name, &found) == 0 ? found : 0;
}

}  // namespace

void projects_userfolders(int16_t *projects, int16_t *devices) noexcept
{
    int16_t user = (projects || devices) ? path_userzolfolder() : 0;
    if (projects) *projects = user_subfolder(user, "Projects");
    if (devices) *devices = user_subfolder(user, "Zol for Stage Devices");
}
