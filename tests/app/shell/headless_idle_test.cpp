// SPDX-License-Identifier: GPL-3.0-or-later
/* The headless run's idle test: a waiting clock keeps the run going, and so does a clock that a
   tick on another thread has taken off the list and is running, whose work may still come. */
#include <gtest/gtest.h>

#include <thread>

#include "app/shell/headless_idle_internal.h"
#include "app/shell/shell_clock_test.h"
#include "kernel/sched/thread_gates.h"
#include "zol_clock.h"

namespace {
namespace headless_idle_test {

using thread_gates::Gate;

struct Held {
    Gate entered;
    Gate released;
};

void held_clock(Held *held)
{
    held->entered.open();
    held->released.wait();
}

// The shell's clock fixture: the timer that the program's other tests expect running is
// armed again afterwards.
class HeadlessIdle : public ShellClockTest {
protected:
    void SetUp() override
    {
        ShellClockTest::SetUp();
        overdrive = sched_getoverdrive();
    }
    void TearDown() override
    {
        sched_setoverdrive(overdrive);
        ShellClockTest::TearDown();
    }
    int32_t overdrive = 0;
};

TEST_F(HeadlessIdle, AWaitingClockKeepsTheRunGoing)
{
    EXPECT_TRUE(headless_nothingleft(nullptr));
    int tag = 0;
    clock_fixture::Clock c(make(&tag));
    clock_fdelay(c.get(), 5.0);
    EXPECT_FALSE(headless_nothingleft(nullptr));
    tick(base + 5.0);
    EXPECT_TRUE(headless_nothingleft(nullptr));
}

// With overdrive on, a tick on the timer thread takes the last clock off the list before it
// runs it: while it runs the list is empty, yet what it does (a clock set again, work for the
// main thread) is still to come.
TEST_F(HeadlessIdle, AClockRunningOnTheTimerThreadKeepsTheRunGoing)
{
    sched_setoverdrive(1);
    Held held;
    clock_fixture::Clock c(clock_new_withscheduler(&held, reinterpret_cast<method>(held_clock),
                                                   scheduler_global()));
    clock_fset(c.get(), base + 1.0);
    std::thread timer([this] {
        double time = base + 1.0;
        sched_tick(0, &time);
    });
    held.entered.wait();
    EXPECT_EQ(-1.0, scheduler_nexttime(scheduler_global()));  // off the list while it runs
    EXPECT_FALSE(headless_nothingleft(nullptr));
    held.released.open();
    timer.join();
    EXPECT_TRUE(headless_nothingleft(nullptr));
}

}  // namespace headless_idle_test
}  // namespace
