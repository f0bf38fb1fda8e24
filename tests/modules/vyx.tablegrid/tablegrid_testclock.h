// SPDX-License-Identifier: GPL-3.0-or-later
/* The scheduler's time in a grid test's hands while the value lives: the sources' poll and
   display clocks fire only when the test moves it on. */
#pragma once

#include "support/clock_fixture.h"

namespace tablegrid_testclock {

class TestClock : public clock_fixture::ClockTest {
public:
    TestClock() { SetUp(); }
    ~TestClock() override { TearDown(); }
    void TestBody() override {}
    void advance(double ms)
    {
        clock_fixture::fake_now += ms;
        tick(clock_fixture::fake_now);
    }
};

}  // namespace tablegrid_testclock
