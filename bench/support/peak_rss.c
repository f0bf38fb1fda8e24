// SPDX-License-Identifier: GPL-3.0-or-later
/* zol_peak_rss PROGRAM [ARGS...]: runs the program with its output discarded and prints its peak
   resident memory in kilobytes. A program started by a larger one inherits that one's peak when
   it replaces the copy it starts from, so the benchmarks start this small program instead and
   let it start the one they measure. Exits with 1 when the program could not run or failed. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2) return 1;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int failed = posix_spawn(&child, argv[1], &quiet, NULL, argv + 1, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) return 1;
    int status = 0;
    struct rusage use;
    if (wait4(child, &status, 0, &use) != child) return 1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    printf("%ld\n", use.ru_maxrss);
    return 0;
}
