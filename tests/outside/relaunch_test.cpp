// SPDX-License-Identifier: GPL-3.0-or-later
/* The relaunch program: it starts the executable only once the process it waits for has
   ended, and refuses bad arguments and an executable it cannot start. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

extern char **environ;

namespace {

struct RelaunchRun {
    int status;          // the exit status, or -1
    std::string errors;  // what it wrote to standard error
};

// Runs the program with args and waits for it, reading its standard error through a pipe.
RelaunchRun run_relaunch(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    std::string program = ZOL_RELAUNCH_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string &arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Close-on-exec: the program holds the writing end as its standard error only.
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) return {-1, {}};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    pid_t child = 0;
    int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(errors[1]);
    RelaunchRun run{-1, {}};
    if (started == 0) {
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(errors[0], buffer, sizeof buffer)) > 0 ||
               (got < 0 && errno == EINTR))
            if (got > 0) run.errors.append(buffer, static_cast<size_t>(got));
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    close(errors[0]);
    return run;
}

TEST(Relaunch, StartsTheExecutableAfterTheProcessHasEnded)
{
    TempFolder folder;
    std::string script = folder.at("again.sh");
    std::string marker = folder.at("started");
    std::ofstream(script) << "#!/bin/sh\ntouch '" << marker << "'\n";
    chmod(script.c_str(), 0755);

    // Close-on-exec, so the relaunch program never holds the gate open and waits for itself.
    int gate[2];
    ASSERT_EQ(0, pipe2(gate, O_CLOEXEC));
    pid_t waited = fork();
    ASSERT_GE(waited, 0);
    if (waited == 0) {  // lives until the gate closes
        close(gate[1]);
        char byte;
        while (read(gate[0], &byte, 1) > 0) {
        }
        _exit(0);
    }
    close(gate[0]);
    int status = -1;
    std::string errors;
    std::thread relaunch([&] {
        RelaunchRun run = run_relaunch({script, std::to_string(waited)});
        status = run.status;
        errors = run.errors;
    });
    EXPECT_FALSE(std::filesystem::exists(marker));  // the waited process still lives
    close(gate[1]);
    waitpid(waited, nullptr, 0);
    relaunch.join();
    EXPECT_EQ(0, status);
    EXPECT_EQ("", errors);
    // Hang guard only: the script runs at once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(Relaunch, RefusesBadArgumentsAndAnExecutableItCannotStart)
{
    TempFolder folder;
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int status;
        std::string errors;
    };
    const std::string missing = folder.at("missing");
    const std::string usage = "usage: relaunch <executable> <process id>\n";
    const Case cases[] = {
        {"no arguments", {}, 1, usage},
        {"one argument", {"/bin/true"}, 1, usage},
        {"a process id that is no number", {"/bin/true", "12x"}, 1,
         "relaunch: bad process id 12x\n"},
        {"a zero process id", {"/bin/true", "0"}, 1, "relaunch: bad process id 0\n"},
        {"a missing executable", {missing, "999999999"}, 2,
         "relaunch: could not start " + missing + " (error 2)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RelaunchRun run = run_relaunch(c.args);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.errors, run.errors);
    }
}

}  // namespace
