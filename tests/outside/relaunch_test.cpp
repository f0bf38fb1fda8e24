// SPDX-License-Identifier: GPL-3.0-or-later
/* The relaunch program: it starts the executable only once the process it waits for has
   ended, and refuses bad arguments and an executable it cannot start. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

extern char **environ;

namespace {

// Runs the program with args and waits for it; its exit status, or -1.
int run_relaunch(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    std::string program = ZOL_RELAUNCH_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string &arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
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
    std::thread relaunch([&] { status = run_relaunch({script, std::to_string(waited)}); });
    EXPECT_FALSE(std::filesystem::exists(marker));  // the waited process still lives
    close(gate[1]);
    waitpid(waited, nullptr, 0);
    relaunch.join();
    EXPECT_EQ(0, status);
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
    };
    const Case cases[] = {
        {"no arguments", {}, 1},
        {"one argument", {"/bin/true"}, 1},
        {"a process id that is no number", {"/bin/true", "12x"}, 1},
        {"a zero process id", {"/bin/true", "0"}, 1},
        {"a missing executable", {folder.at("missing"), "999999999"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, run_relaunch(c.args));
    }
}

}  // namespace
