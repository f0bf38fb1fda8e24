// SPDX-License-Identifier: GPL-3.0-or-later
/* Makes a scheduler current for the life of the guard and puts the previous one back, so a
   module's ticks and scheduling steps run with the object's own scheduler. */
#pragma once

#include "zol_clock.h"

struct SchedulerScope {
    explicit SchedulerScope(t_scheduler *s) : previous(scheduler_set(s)) {}
    ~SchedulerScope() { scheduler_set(previous); }
    SchedulerScope(const SchedulerScope &) = delete;
    SchedulerScope &operator=(const SchedulerScope &) = delete;
    t_scheduler *previous;
};
