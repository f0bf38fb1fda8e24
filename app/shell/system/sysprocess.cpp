// SPDX-License-Identifier: GPL-3.0-or-later
/* Other programs by process id. The arguments text is split into words as command lines are
   (blanks separate, double quotes group and are dropped) and handed over as an argument vector:
   no shell ever reads it. Ending a process asks first (SIGTERM) and forces it (SIGKILL) when it
   has not ended after a grace time. */
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/commandline_internal.h"
#include "platform/process_os.h"
#include "platform/window_os.h"
#include "zol_path.h"
#include "zol_sysmem.h"
#include "zol_sysprocess.h"

namespace {

constexpr int kill_grace_ms = 2000;

std::vector<std::string> argument_vector(const char *program, const char *arguments)
{
    std::vector<std::string> argv {program};
    if (!arguments) return argv;
    for (std::string word : commandline_tokenize(arguments)) {
        word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
        argv.push_back(std::move(word));
    }
    return argv;
}

}  // namespace

int32_t sysprocess_launch(const char *program, const char *arguments) noexcept
{
    return sysprocess_launch_withflags(program, arguments, 0);
}

// The flags ask for console windows, which this system does not have.
int32_t sysprocess_launch_withflags(const char *program, const char *arguments,
                                   int32_t) noexcept
{
    if (!program || !*program) return 0;
    try {
        int32_t pid = 0;
        if (os_process_spawn(program, argument_vector(program, arguments), &pid) != 0) return 0;
        return pid;
    } catch (...) {
        return 0;
    }
}

int32_t sysprocess_launch_argv(const char *program, const char *const *argv, int32_t) noexcept
{
    if (!program || !*program || !argv || !argv[0]) return 0;
    try {
        std::vector<std::string> arguments;
        for (const char *const *argument = argv; *argument; ++argument)
            arguments.emplace_back(*argument);
        int32_t pid = 0;
        if (os_process_spawn(program, arguments, &pid) != 0) return 0;
        return pid;
    } catch (...) {
        return 0;
    }
}

int32_t sysprocess_getcurrentid(void) noexcept
{
    return static_cast<int32_t>(getpid());
}

int32_t sysprocess_getid(const char *path) noexcept
{
    return os_process_findbyfile(path);
}

t_zol_err sysprocess_getpath(int32_t pid, char **path) noexcept
{
    if (!path) return ZOL_ERR_GENERIC;
    *path = nullptr;
    std::string executable;
    if (!os_process_executable(pid, &executable)) return ZOL_ERR_GENERIC;
    char *block = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(executable.size() + 1)));
    if (!block) return ZOL_ERR_GENERIC;
    std::memcpy(block, executable.c_str(), executable.size() + 1);
    *path = block;
    return ZOL_ERR_NONE;
}

int32_t sysprocess_fitsarch(int32_t pid) noexcept
{
    if (pid <= 0) return 0;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", pid);
    return os_file_fitsarch(link) ? 1 : 0;
}

t_zol_err sysprocess_activate(int32_t pid) noexcept
{
    return os_window_activate_process(pid) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

int32_t sysprocess_isrunning(int32_t pid) noexcept
{
    return sysprocess_isrunning_with_returnvalue(pid, nullptr);
}

int32_t sysprocess_isrunning_with_returnvalue(int32_t pid, int32_t *code) noexcept
{
    t_process_state state = os_process_state(pid);
    if (state.running) return 1;
    if (state.exit_known && code) *code = state.exit_code;
    return 0;
}

int32_t sysprocess_exitstatus(int32_t pid, int32_t *code) noexcept
{
    t_process_state state = os_process_state(pid);
    if (state.running) return 1;
    // A child that ended between the two looks inside os_process_state has its code by now.
    if (!state.exit_known) state = os_process_state(pid);
    if (!state.exit_known || state.signalled) return -1;
    if (code) *code = state.exit_code;
    return 0;
}

t_zol_err sysprocess_kill(int32_t pid) noexcept
{
    if (pid <= 0) return ZOL_ERR_GENERIC;
    if (os_process_signal(pid, SIGTERM) != 0) return ZOL_ERR_GENERIC;
    int ended = os_process_waitended(pid, kill_grace_ms);
    if (ended == 0) {
        if (os_process_signal(pid, SIGKILL) != 0) return ZOL_ERR_GENERIC;
        ended = os_process_waitended(pid, -1);
    }
    return ended == 1 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

void path_prependtoenvpath(const char *folder) noexcept
{
    if (!folder) return;
    try {
        const char *old = std::getenv("PATH");
        std::string value = std::string(folder) + ":" + (old ? old : "");
        setenv("PATH", value.c_str(), 1);
    } catch (...) {
        // Out of memory: PATH stays as it was.
    }
}
