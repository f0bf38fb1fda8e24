// SPDX-License-Identifier: GPL-3.0-or-later
/* Program start through posix_spawnp. The argument array goes to the new program as it is;
   the environment is the caller's. A detached thread waits for the child so it is reaped
   whenever it ends. */
#include "platform/spawn_os.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char **environ;

int32_t os_spawn_detached(const char *program, const char *const *argv) noexcept
{
    if (!program || !*program || !argv || !argv[0]) return EINVAL;
    pid_t child = 0;
    // posix_spawnp takes char *const[] for the C interface's sake; it does not write to them.
    int code = posix_spawnp(&child, program, nullptr, nullptr, const_cast<char *const *>(argv),
                            environ);
    if (code != 0) return code;
    try {
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread to spare: the child stays unreaped until this process ends.
    }
    return 0;
}
