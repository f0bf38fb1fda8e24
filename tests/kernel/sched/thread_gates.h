// SPDX-License-Identifier: GPL-3.0-or-later
/* Waiting helpers for the thread tests. Each wait has a one-minute hang guard; past it the
   program ends with a message, since a stuck thread can be neither joined nor abandoned. */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace thread_gates {

inline constexpr auto hang_guard = std::chrono::seconds(60);

[[noreturn]] inline void hung(const char *what)
{
    std::fprintf(stderr, "hang guard: %s\n", what);
    std::abort();
}

// Opened once, waited for by any number of threads.
class Gate {
public:
    void open()
    {
        std::scoped_lock guard(lock);
        opened = true;
        changed.notify_all();
    }
    void wait()
    {
        std::unique_lock guard(lock);
        if (!changed.wait_for(guard, hang_guard, [this] { return opened; })) {
            hung("a gate was never opened");
        }
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool opened = false;
};

// Ends the program unless its scope is left within the hang guard.
class HangGuard {
public:
    explicit HangGuard(const char *what)
        : watcher([this, what] {
              std::unique_lock guard(lock);
              if (!changed.wait_for(guard, hang_guard, [this] { return done; })) hung(what);
          })
    {
    }
    ~HangGuard()
    {
        {
            std::scoped_lock guard(lock);
            done = true;
        }
        changed.notify_all();
        watcher.join();
    }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread watcher;  // last: it starts once the members above exist
};

}  // namespace thread_gates
