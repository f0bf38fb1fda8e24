// SPDX-License-Identifier: GPL-3.0-or-later
/* The crash handler, in child programs that install it as zolrt does and then crash: one
   report per process whatever the number of crashing threads, named after the local time and
   the revision, private to the user, holding the signal and the version; no report without
   the maker's folder or with an unusable log folder, the signal still ending the child, and a
   crash inside the handler neither writes a second report nor hangs. The
   report name is also checked in this process, where the handler is not installed (the
   sanitizers keep theirs), so the zone is UTC and the tag the unset one. */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/system/crashhandler_internal.h"
#include "app/shell/version_internal.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

extern char **environ;

namespace {
namespace crashhandler_test {

// The child's wait status. A hang guard only: a child still running after a minute is killed
// and reported as a status of -1.
int wait_for(pid_t child)
{
    int status = 0;
    for (int round = 0; round < 6000; ++round) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0) return -1;
        timespec pause {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

// Runs the probe with the maker's folder under config; its wait status.
int crash_child(const std::string &config, std::vector<std::string> arguments)
{
    ScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    arguments.insert(arguments.begin(), ZOL_CRASH_PROBE);
    std::vector<char *> argv;
    for (std::string &argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, ZOL_CRASH_PROBE, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return wait_for(child);
}

std::vector<std::filesystem::path> reports_in(const std::string &folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    return files;
}

std::string revision_tag()
{
    char version[VERSION_STRING_MIN];
    zol_versionstring(version);
    std::string text = version;
    size_t open = text.find('(');
    return text.substr(open + 1, 7);
}

TEST(CrashHandler, OneReportPerProcess)
{
    struct Case {
        const char *mode;
        int signal;
        const char *line;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "signal 11 (SIGSEGV)"},
        // On a thread of its own the handler may run on a small stack (the sanitizers give
        // each thread one): the report still gets written.
        {"thread", SIGSEGV, "signal 11 (SIGSEGV)"},
        {"threads", SIGSEGV, "signal 11 (SIGSEGV)"},
        {"abort", SIGABRT, "signal 6 (SIGABRT)"},
    };
    const std::regex name("Zol-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}-" +
                          revision_tag() + "\\.dmp");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        TempFolder config;
        config.addFolder("Orvane");
        int status = crash_child(config.path(), {c.mode});
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(c.signal, WTERMSIG(status));
        auto files = reports_in(config.at("Orvane/Logs"));
        ASSERT_EQ(1u, files.size());
        EXPECT_TRUE(std::regex_match(files[0].filename().string(), name)) << files[0];
        struct stat info {};
        ASSERT_EQ(0, stat(files[0].c_str(), &info));
        EXPECT_EQ(0600u, info.st_mode & 0777);
        std::ifstream file(files[0]);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find(std::string("\n") + c.line + "\n")) << text;
        EXPECT_NE(std::string::npos, text.find("\nVersion ")) << text;
        EXPECT_NE(std::string::npos, text.find("\nthread ")) << text;
        const size_t frames = text.find("\nbacktrace:\n");
        ASSERT_NE(std::string::npos, frames) << text;
        // The walk, the handler's first, reaches the frames of the probe's own code.
        const std::string probe = std::filesystem::path(ZOL_CRASH_PROBE).filename().string();
        EXPECT_NE(std::string::npos, text.find(probe + "(", frames)) << text;
    }
}

// The handler faults while writing the backtrace: the first report stays the only one, and the
// process ends on the second fault instead of waiting for a report that is never finished.
TEST(CrashHandler, CrashInsideTheHandlerEndsTheProcess)
{
    struct Case {
        const char *mode;
        const char *line;  // of the first crash, the one reported
    };
    const Case cases[] = {
        {"inside-segv", "signal 11 (SIGSEGV)"},  // the same signal, blocked in the handler
        {"inside-abort", "signal 6 (SIGABRT)"},  // another one, which reaches the handler again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        TempFolder config;
        config.addFolder("Orvane");
        int status = crash_child(config.path(), {c.mode});
        ASSERT_NE(-1, status) << "the child hung";
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(SIGSEGV, WTERMSIG(status));
        auto files = reports_in(config.at("Orvane/Logs"));
        ASSERT_EQ(1u, files.size());
        std::ifstream file(files[0]);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find(std::string("\n") + c.line + "\n")) << text;
        EXPECT_EQ(std::string::npos, text.find("\nsignal 11 (SIGSEGV)\n", text.find(c.line) + 1))
            << text;
        // The second fault came while the backtrace was being written: none of it is there.
        const std::string heading = "\nbacktrace:\n";
        ASSERT_GE(text.size(), heading.size());
        EXPECT_EQ(heading, text.substr(text.size() - heading.size())) << text;
    }
}

TEST(CrashHandler, NoReportWithoutAUsableFolder)
{
    struct Case {
        const char *what;
        bool maker;
        bool logs_is_file;
    };
    const Case cases[] = {
        {"no maker's folder", false, false},
        {"log folder is a file", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder config;
        if (c.maker) config.addFolder("Orvane");
        if (c.logs_is_file) config.addFile("Orvane/Logs", "not a folder");
        int status = crash_child(config.path(), {"segv"});
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(SIGSEGV, WTERMSIG(status));
        EXPECT_FALSE(std::filesystem::exists(config.at("Orvane/Logs")) &&
                     std::filesystem::is_directory(config.at("Orvane/Logs")));
        EXPECT_EQ(c.maker, std::filesystem::exists(config.at("Orvane")));
    }
}

// Both children wait for one file, then crash together; within one second they write one name,
// the later replacing the earlier. A pair that straddles a second is tried again.
TEST(CrashHandler, TwoProcessesInOneSecondLeaveOneFile)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        TempFolder config;
        config.addFolder("Orvane");
        const std::string go = config.at("go");
        ScopedEnv env("XDG_CONFIG_HOME", config.path().c_str());
        std::vector<pid_t> children;
        for (int i = 0; i < 2; ++i) {
            std::string program = ZOL_CRASH_PROBE;
            std::string mode = "wait";
            std::string file = go;
            char *argv[] = {program.data(), mode.data(), file.data(), nullptr};
            pid_t child = 0;
            ASSERT_EQ(0, posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ));
            children.push_back(child);
        }
        // Both must be waiting before the file appears: a child still starting would crash
        // on its own, late.
        auto ready = [&] {
            int n = 0;
            for (const auto &entry : std::filesystem::directory_iterator(config.path()))
                n += entry.path().filename().string().rfind("go.ready.", 0) == 0 ? 1 : 0;
            return n;
        };
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (ready() < 2 && std::chrono::steady_clock::now() < guard)
            std::this_thread::yield();
        ASSERT_EQ(2, ready()) << "a child never started waiting";
        config.addFile("go");
        for (pid_t child : children) {
            int status = wait_for(child);
            ASSERT_NE(-1, status) << "a child hung";
            EXPECT_TRUE(WIFSIGNALED(status));
        }
        auto files = reports_in(config.at("Orvane/Logs"));
        if (files.size() == 2) continue;  // the second turned between the two crashes
        EXPECT_EQ(1u, files.size());
        return;
    }
    FAIL() << "every pair of crashes straddled a second";
}

TEST(CrashHandler, ReportNameFromTheTime)
{
    struct Case {
        int64_t seconds;
        const char *want;
    };
    const Case cases[] = {
        {0, "Zol-1970-01-01_00-00-00-0000000.dmp"},
        {1588860189, "Zol-2020-05-07_14-03-09-0000000.dmp"},
        {1709251199, "Zol-2024-02-29_23-59-59-0000000.dmp"},
        {4107542400, "Zol-2100-03-01_00-00-00-0000000.dmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        char name[64];
        crash_reportname(c.seconds, name, sizeof name);
        EXPECT_STREQ(c.want, name);
    }
    char small[8];
    crash_reportname(0, small, sizeof small);
    EXPECT_STREQ("Zol-197", small);
}

}  // namespace crashhandler_test
}  // namespace
