// SPDX-License-Identifier: GPL-3.0-or-later
/* The test's own X server, the programs run against it and the zolrt run; see xsession.h. */
#include "e2e/xsession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char **environ;

namespace {

std::vector<char *> pointers(std::vector<std::string> &words)
{
    std::vector<char *> out;
    for (std::string &w : words) out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

// The environment of this process with each given NAME=value put in place of its own.
std::vector<std::string> environment_with(const std::vector<std::string> &settings)
{
    std::vector<std::string> out;
    for (char **e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const std::string &s : settings)
            replaced = replaced || entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
        if (!replaced) out.push_back(entry);
    }
    out.insert(out.end(), settings.begin(), settings.end());
    return out;
}

pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env,
            posix_spawn_file_actions_t *actions)
{
    std::vector<char *> args = pointers(argv), envp = pointers(env);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) != 0) return -1;
    return pid;
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether pid ends within the hang guard: its process descriptor becomes readable then.
bool ends_within_guard(pid_t pid)
{
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::chrono::milliseconds(hang_guard).count()));
    close(fd);
    return ready > 0;
}

// The hang guard in seconds, for timeout(1) in front of a program that might never end.
std::string guard_seconds()
{
    return std::to_string(hang_guard.count());
}

}  // namespace

XSession::XSession()
{
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The server writes its display number on descriptor 3 once it takes connections.
    server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten",
                    "tcp"},
                   environment_with({}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (server > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display = ":" + number;
}

XSession::~XSession()
{
    if (server <= 0) return;
    kill(server, SIGTERM);
    wait_for(server);
}

int XSession::run(const std::vector<std::string> &argv, std::string *out) const
{
    std::string file = std::filesystem::temp_directory_path() / "zol_e2e_outXXXXXX";
    int fd = mkstemp(file.data());
    if (fd < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    pid_t pid = spawn(argv, environment_with({"DISPLAY=" + display}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    int code = pid > 0 ? wait_for(pid) : -1;
    if (out) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        *out = text.str();
    }
    std::filesystem::remove(file);
    return code;
}

bool XSession::xdotool(const std::vector<std::string> &arguments, std::string *out) const
{
    // A window that never shows would keep "search --sync" waiting: the hang guard at most.
    std::vector<std::string> argv{"timeout", guard_seconds(), "xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv, out) == 0;
}

bool XSession::find_window(const std::string &pattern, std::string *ids) const
{
    // xdotool walks every window of the screen; one destroyed during the walk (a popup, a
    // window the toolkit makes and drops while a dialog opens) ends its search with an X error
    // at once, before any window matched. Such a search starts again: only the hang guard, or
    // the guard's own time-out (exit 124), ends the wait.
    const auto end = std::chrono::steady_clock::now() + hang_guard;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int code = run({"timeout", std::to_string(left.count()), "xdotool", "search",
                              "--sync", "--onlyvisible", "--name", pattern},
                             ids);
        if (code == 0) return true;
        if (code == 124 || code == -1) return false;
    }
}

juce::Image XSession::screenshot(const std::string &path) const
{
    if (run({"timeout", guard_seconds(), "import", "-window", "root", path}) != 0) return {};
    return juce::ImageFileFormat::loadFrom(juce::File(path));
}

ZolrtRun::ZolrtRun(const XSession &s, const std::string &f, const std::vector<std::string> &arguments,
                   const std::string &program, const std::string &home)
    : session(s), folder(f)
{
    const std::string zolHome = home.empty() ? folder + "/home" : home;
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(zolHome);
    std::vector<std::string> argv{program.empty() ? std::string(ZOLRT_PATH) : program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + "/zolrt.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/zolrt.err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid = spawn(argv, environment_with({"DISPLAY=" + session.display, "ZOL_HOME=" + zolHome}),
                &actions);
    posix_spawn_file_actions_destroy(&actions);
}

ZolrtRun::~ZolrtRun()
{
    stop();
}

int ZolrtRun::stop()
{
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    if (!ends_within_guard(pid)) kill(pid, SIGKILL);  // a hung run must not hang the test
    int code = wait_for(pid);
    pid = -1;
    return code;
}

int ZolrtRun::ended()
{
    if (pid <= 0) return -1;
    if (!ends_within_guard(pid)) return -1;
    int code = wait_for(pid);
    pid = -1;
    return code;
}

std::string ZolrtRun::errors() const
{
    std::ifstream in(folder + "/zolrt.err");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ZolrtRun::output() const
{
    std::ifstream in(folder + "/zolrt.out");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
