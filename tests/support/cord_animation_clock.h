// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord animators' clock in the hands of a test: their scheduler is taken off the global
   one (where the program's ticks would move it) and stepped by the test, one millisecond at a
   time, running what falls due and then the main thread's queue. Main thread. */
#pragma once

#include <algorithm>

#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_clock.h"

namespace cord_animation_clock {

// Idempotent: the scheduler stays with the test program from then on.
inline void hold()
{
    scheduler_setchaintoglobal(jpatchline_animationscheduler(), 0);
}

inline double now()
{
    double t = 0.0;
    scheduler_gettime(jpatchline_animationscheduler(), &t);
    return t;
}

// The time the test last set: that of the step being run, where now() would add the real
// time since its run began.
inline double step_time()
{
    return sched_time_load(jpatchline_animationscheduler()->time);
}

inline void advance(double ms)
{
    hold();
    t_scheduler *s = jpatchline_animationscheduler();
    // On from the time last set, not from now(): outside a run that is an estimate grown with
    // the real clock, and a loaded machine would step past a due tick and run it late. The
    // estimate moves in steps, so it may also lag the time set.
    const double set = step_time();
    const double from = set != 0.0 ? set : now();
    const double end = std::max(from, now()) + ms;
    for (double t = from + 1.0; t <= end; t += 1.0) {
        scheduler_settime(s, t);
        scheduler_run(s, t);
        sched_dequeue();
    }
}

// Runs every animation to its end.
inline void finish()
{
    hold();
    t_scheduler *s = jpatchline_animationscheduler();
    const double later = now() + 10000.0;
    scheduler_settime(s, later);
    scheduler_run(s, later);
    sched_dequeue();
}

}  // namespace cord_animation_clock
