// SPDX-License-Identifier: GPL-3.0-or-later
/* A test's own tick of the global scheduler. sched_tick skips its tick while another thread
   holds the global region (a worker left by an earlier test, preempted on a busy machine while
   it holds it): the test would then see nothing fire. Taking the region first waits for it, and
   the tick, re-entering it, always runs. */
#pragma once

#include "kernel/sched/scheduler_internal.h"
#include "zol_systhread.h"

inline void sure_tick(double time)
{
    critical_enter(nullptr);
    sched_tick(1, &time);
    critical_exit(nullptr);
}
