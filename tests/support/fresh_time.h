// SPDX-License-Identifier: GPL-3.0-or-later
/* A start time for a test's own time source, past every time the process has seen. A
   scheduler's estimate outside a tick never goes back, so a test whose time starts below what an
   earlier test (of any fixture) left would see a clock set from another thread land far in its
   future. One counter for every fixture of a program. */
#pragma once

#include <algorithm>
#include <cmath>

#include "kernel/sched/scheduler_internal.h"
#include "platform/thread_os.h"

inline double fresh_test_time()
{
    static double last = 0.0;
    double seen = std::max(last, os_monotonic_ms());
    if (t_scheduler *global = scheduler_global()) {
        seen = std::max({seen, sched_time_load(global->estimate), sched_time_load(global->time)});
    }
    // A whole million: tests read times relative to it and expect whole milliseconds.
    last = (std::floor(seen / 1.0e6) + 1.0) * 1.0e6;
    return last;
}
