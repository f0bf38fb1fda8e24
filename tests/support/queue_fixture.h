// SPDX-License-Identifier: GPL-3.0-or-later
/* A fixture for the queue tests: counts the pump's wake-ups (from any thread), drives passes
   explicitly on the test's main thread, and leaves the queue empty and its settings as
   found. */
#pragma once

#include <gtest/gtest.h>

#include <atomic>

#include "kernel/sched/queue_internal.h"

namespace queue_fixture {

// Counted on whichever thread sets a queue element, so atomic.
inline std::atomic<int> wakes[2] = {0, 0};
inline void wake_queue()
{
    ++wakes[SCHED_WAKE_QUEUE];
}
inline void wake_sysqelem()
{
    ++wakes[SCHED_WAKE_SYSQELEM];
}

// Runs passes until one leaves nothing behind (a pass that does asks the pump for another).
inline void drain()
{
    int32_t saved = 0;
    sched_setqueuethrottle(1 << 20, &saved);
    for (int pass = 0; pass < 100; ++pass) {
        int before = wakes[SCHED_WAKE_QUEUE];
        sched_dequeue();
        if (wakes[SCHED_WAKE_QUEUE] == before) break;
    }
    sched_setqueuethrottle(saved, nullptr);
}

class QueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        sched_setwakehook(SCHED_WAKE_QUEUE, wake_queue);
        sched_setwakehook(SCHED_WAKE_SYSQELEM, wake_sysqelem);
        drain();
        wakes[0] = wakes[1] = 0;
    }
    void TearDown() override
    {
        sched_queue_disable(0);
        drain();
        sched_setqueuethrottle(100, nullptr);
        sched_setwakehook(SCHED_WAKE_QUEUE, nullptr);
        sched_setwakehook(SCHED_WAKE_SYSQELEM, nullptr);
    }
};

}  // namespace queue_fixture
