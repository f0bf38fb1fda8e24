// SPDX-License-Identifier: GPL-3.0-or-later
/* The clock of the side-by-side benchmarks: the calling thread's processor time, so a turn
   that the system preempts on a busy machine is not charged for the time it stood still. */
#pragma once

#include <time.h>

inline double bench_thread_ns()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}
