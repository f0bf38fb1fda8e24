// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char **environ;

// Drains the child's output to the end before waiting for it, so a child that prints more than a
// pipe holds cannot block forever. When no digits are found, number is still set, to 0.
bool run_program_for_number(const std::vector<std::string> &arguments, long long &number)
{
    if (arguments.empty()) return false;
    // These pointers borrow the strings in arguments, which must stay unchanged until the spawn
    // returns.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 lacks the
    // flag and survives.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this end stayed open, the read below would never see the end of the output.
    close(out[1]);
    std::string text;
    char buffer[256];
    while (!failed) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    if (failed) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    char *end = nullptr;
    number = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str();
}
