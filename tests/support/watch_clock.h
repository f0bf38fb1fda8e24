// SPDX-License-Identifier: GPL-3.0-or-later
/* A test's own time for folder watches: the system timer stopped and the scheduler reading a
   time the test moves on, the main queue run after each move. Start it in SetUp; one test at a
   time, main thread (the watch thread only reads the time). */
#pragma once

#include <gtest/gtest.h>

#include <atomic>

#include "kernel/files/folders/folderwatcher_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/thread_os.h"
#include "support/fresh_time.h"
#include "support/sure_tick.h"

namespace watch_clock {

inline std::atomic<double> &now()
{
    static std::atomic<double> time{0.0};
    return time;
}

inline double read_now()
{
    return now();
}

// Runs the scheduler up to the test's time and then the main queue, as the main thread does.
inline void settle()
{
    double time = now();
    sure_tick(time);
    for (int pass = 0; pass < 4; ++pass) sched_dequeue();
}

// Takes the scheduler's time over, well ahead of any earlier test's.
inline void start()
{
    systimer_stop();  // its ticks would race the test's own
    now() = fresh_test_time();
    systimer_settimesource(read_now);
    sched_continue();
    scheduler_emptylist(scheduler_global());
    settle();
}

// Lets the watch thread see what was done on disk, then moves time on and settles.
inline void after(double milliseconds)
{
    ASSERT_EQ(0, folderwatcher_flush());
    now() = now() + milliseconds;
    settle();
}

}  // namespace watch_clock
