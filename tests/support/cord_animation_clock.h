// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord animators' clock in the hands of a test: their scheduler is taken off the global
   one (where the program's ticks would move it) and stepped by the test, one millisecond at a
   time, running what falls due and then the main thread's queue. Main thread. */
#pragma once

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

inline void advance(double ms)
{
    hold();
    t_scheduler *s = jpatchline_animationscheduler();
    const double end = now() + ms;
    for (double t = now() + 1.0; t <= end; t += 1.0) {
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
