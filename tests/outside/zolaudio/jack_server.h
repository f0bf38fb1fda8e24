// SPDX-License-Identifier: GPL-3.0-or-later
/* A JACK server of a test's own: the dummy back end at 48000 Hz and 512-sample periods, started
   as a child of the test under a private name, waited for with jack_wait, made the process's
   default server, and stopped by its pid. */
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

namespace jack_server {

inline bool installed(const char *program)
{
    for (const char *folder : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (std::filesystem::exists(std::string(folder) + "/" + program)) return true;
    return false;
}

inline bool available()
{
    return installed("jackd") && installed("jack_wait");
}

inline pid_t spawn(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline int exit_status(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Server {
public:
    // Empty when the server answers; else what went wrong.
    std::string start()
    {
        name = "zoltest" + std::to_string(getpid()) + "_" + std::to_string(++serial);
        pid = spawn({"jackd", "-n", name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p",
                     "512"});
        if (pid <= 0) return "jackd could not be started";
        // jack_wait returns once the server answers (or after its own time limit, failing).
        pid_t waiter = spawn({"jack_wait", "-w", "-s", name, "-t", "60"});
        if (waiter <= 0) return "jack_wait could not be started";
        if (exit_status(waiter) != 0) return "the JACK server " + name + " did not come up";
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        return {};
    }
    bool running() const { return pid > 0; }
    void stop()
    {
        if (pid <= 0) return;
        unsetenv("JACK_DEFAULT_SERVER");
        kill(pid, SIGTERM);
        exit_status(pid);
        pid = -1;
    }
    ~Server() { stop(); }

private:
    std::string name;
    pid_t pid = -1;
    static inline int serial = 0;
};

}  // namespace jack_server
