// SPDX-License-Identifier: GPL-3.0-or-later
/* A fixture for the clock and scheduler tests: a system-timer time the test chooses (it only
   moves forward, as the scheduler's estimate never goes back), the system timer stopped (the
   test drives every tick), the folder-watch thread held (a change in a watched folder, such as
   the program's own, sets a watcher's clock on the global list from that thread), the settings
   as at start, an empty global list, and a recorder for clock calls. */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include <vector>

#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/watch_os.h"
#include "support/fresh_time.h"
#include "support/sure_tick.h"

namespace clock_fixture {

inline double fake_now = 0.0;
inline double fake_time()
{
    return fake_now;
}

struct Call {
    void *argument;
    double time;  /* clock_getftime inside the call */
};
inline std::vector<Call> calls;

inline void record(void *argument)
{
    calls.push_back({argument, clock_getftime(nullptr)});
}

// Keeps the folder-watch thread inside a queued call from hold() to release(). Each hold has a
// number of its own, so a late wake of the call before it never takes this one's place.
class WatchThreadHold {
public:
    void hold()
    {
        std::unique_lock guard(lock);
        const uint64_t own = ++held;
        if (watch_os_queue(park, reinterpret_cast<void *>(static_cast<uintptr_t>(own))) != 0) {
            released = own;  // no thread: nothing to hold
            return;
        }
        if (!changed.wait_for(guard, std::chrono::seconds(10), [&] { return parked >= own; })) {
            ADD_FAILURE() << "the folder-watch thread never took the hold";
        }
    }
    void release()
    {
        std::scoped_lock guard(lock);
        released = held;
        changed.notify_all();
    }

private:
    static void park(void *argument)
    {
        const auto own = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(argument));
        WatchThreadHold &x = instance();
        std::unique_lock guard(x.lock);
        x.parked = own;
        x.changed.notify_all();
        x.changed.wait(guard, [&] { return x.released >= own; });
    }

public:
    static WatchThreadHold &instance()
    {
        static auto *one = new WatchThreadHold;  // never freed: the thread may outlive the tests
        return *one;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    uint64_t held = 0;
    uint64_t parked = 0;
    uint64_t released = 0;
};

class ClockTest : public testing::Test {
protected:
    void SetUp() override
    {
        WatchThreadHold::instance().hold();  // before the list is emptied: nothing comes after
        systimer_stop();  // start-up arms it; its ticks would race the test's own
        real_start = systimer_gettime();
        hires_start = systimer_hirestime();
        fake_now = fresh_test_time();  // past any estimate an earlier test left
        base = fake_now;
        systimer_settimesource(fake_time);
        sched_continue();
        sched_setpollthrottle(40, nullptr);
        sched_setslop(25.0);
        scheduler_emptylist(scheduler_global());
        tick(base);  // logical time and tick start both at base
        calls.clear();
    }
    void TearDown() override
    {
        sched_continue();
        sched_setpollthrottle(40, nullptr);
        sched_setslop(25.0);
        scheduler_emptylist(scheduler_global());
        systimer_settimesource(nullptr);
        // A realignment during the test moves the real timer's base: later tests read the
        // timer as if this one had never run.
        systimer_settime(real_start + (systimer_hirestime() - hires_start));
        calls.clear();
        WatchThreadHold::instance().release();
    }
    static void tick(double time)
    {
        sure_tick(time);
    }
    // The tick as the system timer asks it: skipped while another thread holds the region.
    static void try_tick(double time)
    {
        sched_tick(1, &time);
    }
    static t_clock *make(void *argument, t_scheduler *s = nullptr)
    {
        return clock_new_withscheduler(argument, reinterpret_cast<method>(record),
                                       s ? s : scheduler_global());
    }
    double base = 0.0;
    double real_start = 0.0;
    double hires_start = 0.0;
};

// Kernel objects held by tests, freed when the holder goes.
struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Clock = std::unique_ptr<t_clock, ObjectFree>;
using Scheduler = std::unique_ptr<t_scheduler, ObjectFree>;

}  // namespace clock_fixture
