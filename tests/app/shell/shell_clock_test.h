// SPDX-License-Identifier: GPL-3.0-or-later
/* The clock fixture for the shell's tests: the clock tests stop the real timer, which the
   other tests of this program expect running, so it is armed again after each test that found
   it armed. */
#pragma once

#include "support/clock_fixture.h"

class ShellClockTest : public clock_fixture::ClockTest {
protected:
    void SetUp() override
    {
        timer_was_armed = systimer_isarmed() != 0;
        ClockTest::SetUp();
    }
    void TearDown() override
    {
        ClockTest::TearDown();
        if (timer_was_armed) systimer_arm();
    }
    bool timer_was_armed = false;
};
