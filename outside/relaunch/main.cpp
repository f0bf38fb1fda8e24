// SPDX-License-Identifier: GPL-3.0-or-later
/* The relaunch program: started by the runtime as "relaunch <executable> <process id>" just
   before the runtime quits, it waits until that process has ended and then starts the
   executable again, directly, without a shell, and ends. It stands alone: it links nothing of
   the runtime. Exit status 0 when the executable started, 1 on bad arguments, 2 when the start
   failed. */
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern char **environ;

namespace {

// Until process pid is gone: through a process descriptor where the system has them, else by
// asking every tenth of a second.
void wait_for_end(pid_t pid)
{
#ifdef SYS_pidfd_open
    int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (descriptor >= 0) {
        pollfd ended{descriptor, POLLIN, 0};
        while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
        close(descriptor);
        return;
    }
#endif
    const timespec tenth{0, 100'000'000};
    while (kill(pid, 0) == 0 || errno == EPERM) nanosleep(&tenth, nullptr);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: relaunch <executable> <process id>\n");
        return 1;
    }
    char *end = nullptr;
    long pid = std::strtol(argv[2], &end, 10);
    if (!end || *end || pid <= 0) {
        std::fprintf(stderr, "relaunch: bad process id %s\n", argv[2]);
        return 1;
    }
    wait_for_end(static_cast<pid_t>(pid));
    char *const child_argv[] = {argv[1], nullptr};
    pid_t child = 0;
    int code = posix_spawn(&child, argv[1], nullptr, nullptr, child_argv, environ);
    if (code != 0) {
        std::fprintf(stderr, "relaunch: could not start %s (error %d)\n", argv[1], code);
        return 2;
    }
    return 0;
}
