// SPDX-License-Identifier: GPL-3.0-or-later
/* Object tests that need logical time: the table fixture with the clock fixture's time source
   (a system-timer time the test moves, the real timer stopped so only the test ticks). The
   real timer is armed again after a test that found it armed. */
#pragma once

#include "support/clock_fixture.h"
#include "support/message_fixture.h"

namespace clocked_fixture {

class ClockedObjectTest : public message_fixture::ObjectTableTest {
protected:
    void SetUp() override
    {
        timer_was_armed = systimer_isarmed() != 0;
        systimer_stop();
        clock_fixture::fake_now = fresh_test_time();
        base = clock_fixture::fake_now;
        systimer_settimesource(clock_fixture::fake_time);
        sched_continue();
        scheduler_emptylist(scheduler_global());
        run_to(base);
        ObjectTableTest::SetUp();
    }
    void TearDown() override
    {
        ObjectTableTest::TearDown();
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
    void tick_now()
    {
        sure_tick(clock_fixture::fake_now);
    }
    double elapsed() const { return clock_fixture::fake_now - base; }
    double base = 0.0;
    bool timer_was_armed = false;
};

}  // namespace clocked_fixture
