// SPDX-License-Identifier: GPL-3.0-or-later
/* What the side-by-side benchmarks share: their clock, the calling thread's processor time (a
   turn the system preempts on a busy machine is not charged for the time it stood still), and
   the median of their turns. */
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

inline double bench_thread_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

/* Reorders turns; at least one turn. */
inline double bench_median(std::vector<double> &turns)
{
    const auto middle = turns.begin() + static_cast<long>(turns.size() / 2);
    std::nth_element(turns.begin(), middle, turns.end());
    return *middle;
}
