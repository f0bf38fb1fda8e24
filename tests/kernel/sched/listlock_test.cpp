// SPDX-License-Identifier: GPL-3.0-or-later
/* The clock-list lock: a zeroed lock is free, the try call fails while it is held from another
   thread, and many threads that fight for it long enough to sleep all get through, one at a
   time, with every unlock waking the next sleeper. */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "kernel/sched/listlock_internal.h"
#include "support/lock_contention.h"

namespace {

// As the scheduler's memory holds it: zeroed bytes, no constructor run.
struct ZeroedLock {
    ZeroedLock() { std::memset(static_cast<void *>(&lock), 0, sizeof lock); }
    ListLock lock;
};

TEST(ListLock, ZeroedIsFreeAndTryFailsWhileHeldElsewhere)
{
    ZeroedLock zeroed;
    ASSERT_TRUE(zeroed.lock.try_lock());
    bool taken_elsewhere = true;
    std::thread([&] { taken_elsewhere = zeroed.lock.try_lock(); }).join();
    EXPECT_FALSE(taken_elsewhere);
    zeroed.lock.unlock();
    std::thread([&] { taken_elsewhere = zeroed.lock.try_lock(); }).join();
    EXPECT_TRUE(taken_elsewhere);
    zeroed.lock.unlock();
}

TEST(ListLock, ContendingThreadsAllFinishWithoutOverlapping)
{
    constexpr int threads = 6;
    constexpr int rounds = 20000;
    ZeroedLock zeroed;
    long total = 0;  // plain: only the lock keeps the increments whole
    const int overlaps = overlaps_among(threads, rounds, [&](int i, auto enter, auto leave) {
        std::scoped_lock guard(zeroed.lock);
        enter();
        ++total;
        if (i % 64 == 0) std::this_thread::yield();  // held long enough for waiters to sleep
        leave();
    });
    EXPECT_EQ(0, overlaps);
    EXPECT_EQ(static_cast<long>(threads) * rounds, total);
    EXPECT_TRUE(zeroed.lock.try_lock());
    zeroed.lock.unlock();
}

}  // namespace
