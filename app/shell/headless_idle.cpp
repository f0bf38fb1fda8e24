// SPDX-License-Identifier: GPL-3.0-or-later
/* The headless run's idle test. Main thread. */
#include "app/shell/headless_idle_internal.h"

#include "app/shell/mainpump.h"
#include "kernel/sched/critical.h"
#include "kernel/sched/scheduler_internal.h"

bool headless_nothingleft(MainThreadEventHandler *pump) noexcept
{
    // With overdrive on, a tick on the timer thread takes a clock off the list before it runs
    // it: meanwhile the list may be empty and the work the clock hands the main thread not yet
    // queued. Held, the global region keeps ticks out, so the list and the pump are seen
    // between ticks; a tick running now answers for itself: not idle.
    CriticalTryScope region;
    if (!region.held()) return false;
    if (pump && !pump->isIdle()) return false;
    return scheduler_nexttime(scheduler_global()) < 0.0;
}
