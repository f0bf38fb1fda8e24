// SPDX-License-Identifier: GPL-3.0-or-later
/* The relaunch: the program "relaunch" (the Windows build's "relaunch.exe") is started
   directly, never through a shell, with two arguments, the executable's full path and the
   process id; the texts it writes to the debugger output keep the names that build uses, so
   logs read the same everywhere. Main thread. */
#include "app/shell/system/relaunch_internal.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/spawn_os.h"
#include "zol_app.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// The executable's file name in the application folder.
bool executable_path(char *out)
{
    const char *running = main_get_appfilename();
    if (!running || !*running) return false;
    const char *slash = std::strrchr(running, '/');
    const char *name = slash ? slash + 1 : running;
    int16_t folder = path_getapppath();
    return folder != 0 && path_topotentialname(folder, name, out, 0) == 0;
}

// The "support" subfolder of the support folder, or 0.
int16_t support_subfolder()
{
    int16_t support = path_getsupportpath();
    int16_t folder = 0;
    if (support == 0 || path_getpath(support, "support", &folder) != 0) return 0;
    return folder;
}

}  // namespace

int32_t zol_relaunch(void) noexcept
{
    char pid[24];
    std::snprintf(pid, sizeof pid, "%d", static_cast<int>(getpid()));
    char executable[ZOL_PATH_MAX];
    if (!executable_path(executable)) return -1;
    int16_t folder = support_subfolder();
    if (folder == 0) return -1;
    char program[ZOL_PATH_MAX];
    if (path_topotentialname(folder, "relaunch", program, 0) != 0) {
        cpost("could not find relaunch.exe\n");
        return -1;
    }
    const char *const argv[] = {program, executable, pid, nullptr};
    if (os_spawn_detached(program, argv) != 0) {
        cpost("CreateProcess failed to launch %s\n", program);
        return -1;
    }
    // The normal quit, through the receiver: windows are asked and the queue runs it.
    if (t_object *receiver = gensym("zol")->s_thing)
        typedmess(receiver, gensym("quit"), 0, nullptr);
    return 0;
}
