// SPDX-License-Identifier: GPL-3.0-or-later
/* The system timer's time, the high-resolution clock of the scheduler: the monotonic clock, or
   a source a test installs so that estimates between ticks follow a chosen time. The timer
   thread itself arrives with the main-thread pump. */
#include <atomic>

#include "kernel/sched/scheduler_internal.h"
#include "platform/thread_os.h"
#include "zol_systimer.h"

namespace {

std::atomic<double (*)(void)> time_source{nullptr};  // acquire: installed before it is used

}  // namespace

double systimer_gettime(void) noexcept
{
    double (*source)(void) = time_source.load(std::memory_order_acquire);
    return source ? source() : os_monotonic_ms();
}

void systimer_settimesource(double (*now_ms)(void)) noexcept
{
    time_source.store(now_ms, std::memory_order_release);
}
