// SPDX-License-Identifier: GPL-3.0-or-later
/* Logical time that a test moves by hand, for any fixture whose objects use clocks: the clock
   fixture's time source (a system-timer time that only moves forward), the real timer stopped
   so that only the test ticks, and armed again after a test that found it armed. Call
   start_time() in SetUp and stop_time() in TearDown, once the objects with clocks are gone. */
#pragma once

#include "support/clock_fixture.h"
#include "support/fresh_time.h"
#include "support/sure_tick.h"

class TestTime {
protected:
    void start_time()
    {
        timer_was_armed = systimer_isarmed() != 0;
        systimer_stop();
        clock_fixture::fake_now = fresh_test_time();
        base = clock_fixture::fake_now;
        systimer_settimesource(clock_fixture::fake_time);
        sched_continue();
        scheduler_emptylist(scheduler_global());
        run_to(base);
    }
    void stop_time()
    {
        scheduler_emptylist(scheduler_global());
        systimer_settimesource(nullptr);
        if (timer_was_armed) systimer_arm();
    }
    // Moves time to t one millisecond at a time, ticking at each, as the timer would.
    void run_to(double t)
    {
        double now = clock_fixture::fake_now;
        do {
            now = now + 1.0 < t ? now + 1.0 : t;
            clock_fixture::fake_now = now;
            sure_tick(now);
        } while (now < t);
    }
    void run_for(double ms) { run_to(clock_fixture::fake_now + ms); }
    // One tick at the present time: clocks due now fire, once each.
    void tick_now() { sure_tick(clock_fixture::fake_now); }
    double elapsed() const { return clock_fixture::fake_now - base; }
    double base = 0.0;
    bool timer_was_armed = false;
};
