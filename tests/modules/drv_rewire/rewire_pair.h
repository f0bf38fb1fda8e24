// SPDX-License-Identifier: GPL-3.0-or-later
/* What the ReWire tests share: channel names of their own (the process id and a count, since
   other test programs of the same user may run beside them), a forked peer whose exit code
   says which of its checks failed, a pipe through which it tells the parent it has come so far,
   and a guard that wakes a side stuck in its wait when the peer never answers. */
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "rewire_channel/rewire_channel.h"

namespace rewire_pair {

inline std::string unique_name(const char *what)
{
    static std::atomic<int32_t> next {0};
    return std::string("ZolTest ") + what + " " + std::to_string(getpid()) + "." +
           std::to_string(next.fetch_add(1));
}

// A pipe the child writes a byte into at a step; the parent reads it with a hang guard.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe()
    {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void tell(char c = 1) const
    {
        ssize_t n = ::write(fd[1], &c, 1);
        (void)n;
    }
    // The byte, or 0 when none came within the guard.
    char hear(int ms = 30000) const
    {
        pollfd p {fd[0], POLLIN, 0};
        if (poll(&p, 1, ms) != 1) return 0;
        char c = 0;
        return ::read(fd[0], &c, 1) == 1 ? c : 0;
    }
};

// Runs body in a child; the child ends with its result as exit code, and dies by itself past
// the guard so that a broken exchange never leaves it behind.
template <class Body>
pid_t fork_peer(Body body)
{
    pid_t pid = fork();
    if (pid == 0) {
        alarm(60);
        int code = body();
        _exit(code);
    }
    return pid;
}

// The child's exit code; -1 when it did not end within the guard (it is then killed).
inline int join_peer(pid_t pid, int ms = 60000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 || std::chrono::steady_clock::now() > until) break;
        // A child that ends sends SIGCHLD; sigtimedwait waits for it without a fixed sleep.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGCHLD);
        timespec slice {0, 50 * 1000 * 1000};
        sigtimedwait(&set, nullptr, &slice);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Wakes ch's own wait by the watchdog with no silence allowed, once ms pass without disarm.
class WaitGuard {
public:
    explicit WaitGuard(rewire::rewire_channel *ch, int ms = 30000)
        : thread_([this, ch, ms] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return over_; })) {
                  fired_ = true;
                  rewire::watchdog(ch, rewire::tick_count() + rewire::silence_ms + 1);
              }
          })
    {
    }
    ~WaitGuard()
    {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::atomic<bool> fired_ {false};
    std::thread thread_;
};

}  // namespace rewire_pair
