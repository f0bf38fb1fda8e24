// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor a machine sets under every periodic timer: a bare thread sleeping to absolute
   deadlines one period apart and doing nothing else. A timer's period error cannot be smaller
   than this loop's in the same run; where the loop's is already above a target, the target is
   beyond the machine at that moment. */
#pragma once

#include <errno.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/thread_os.h"
#include "bench_turns.h"

/* Reorders nothing: takes its own copy. fraction in (0, 1]. */
inline double bench_percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::min(index == 0 ? 0 : index - 1, values.size() - 1)];
}

/* |period - period_ms| of each period between successive times. */
inline std::vector<double> bench_period_errors(const std::vector<double> &at, double period_ms)
{
    std::vector<double> errors;
    for (size_t i = 1; i < at.size(); ++i) errors.push_back(std::fabs(at[i] - at[i - 1] - period_ms));
    return errors;
}

/* The bare loop's tick times (monotonic ms) over periods, with its thread's CPU time. */
struct BareSleepLoop {
    std::vector<double> at;
    double cpu_ms = 0.0;
    double wall_ms = 0.0;
};

inline BareSleepLoop bench_run_bare_sleep_loop(int periods, double period_ms)
{
    BareSleepLoop loop;
    loop.at.reserve(static_cast<size_t>(periods) + 1);
    const auto step_ns = static_cast<long>(period_ms * 1.0e6);
    std::thread runner([&] {
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const double cpu_start = bench_thread_ns() / 1.0e6, wall_start = os_monotonic_ms();
        for (int i = 0; i <= periods; ++i) {
            deadline.tv_nsec += step_ns;
            while (deadline.tv_nsec >= 1000000000) {
                deadline.tv_nsec -= 1000000000;
                ++deadline.tv_sec;
            }
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
            }
            loop.at.push_back(os_monotonic_ms());
        }
        loop.cpu_ms = bench_thread_ns() / 1.0e6 - cpu_start;
        loop.wall_ms = os_monotonic_ms() - wall_start;
    });
    runner.join();
    return loop;
}
