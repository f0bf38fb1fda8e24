// SPDX-License-Identifier: GPL-3.0-or-later
/* The two short locks, the one under the recursive lock and the clock list's: a zeroed lock is
   free, the try call fails while it is held from another thread, and many threads that fight
   for it long enough to stop spinning (to sleep on the word, or to nap) all get through, one at
   a time, so no waiter is left behind by an unlock. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "kernel/sched/clocklistlock_internal.h"
#include "kernel/sched/listlock_internal.h"
#include "support/lock_contention.h"

namespace {

// As the scheduler's memory holds it: zeroed bytes, no constructor run.
template <class Lock>
struct ZeroedLock {
    ZeroedLock() { std::memset(static_cast<void *>(&lock), 0, sizeof lock); }
    Lock lock;
};

template <class Lock>
class ShortLock : public ::testing::Test {};

using Locks = ::testing::Types<ListLock, ClockListLock>;
TYPED_TEST_SUITE(ShortLock, Locks);

TYPED_TEST(ShortLock, ZeroedIsFreeAndTryFailsWhileHeldElsewhere)
{
    ZeroedLock<TypeParam> zeroed;
    ASSERT_TRUE(zeroed.lock.try_lock());
    bool taken_elsewhere = true;
    std::thread([&] { taken_elsewhere = zeroed.lock.try_lock(); }).join();
    EXPECT_FALSE(taken_elsewhere);
    zeroed.lock.unlock();
    std::thread([&] { taken_elsewhere = zeroed.lock.try_lock(); }).join();
    EXPECT_TRUE(taken_elsewhere);
    zeroed.lock.unlock();
}

TYPED_TEST(ShortLock, ContendingThreadsAllFinishWithoutOverlapping)
{
    constexpr int threads = 6;
    constexpr int rounds = 20000;
    ZeroedLock<TypeParam> zeroed;
    long total = 0;  // plain: only the lock keeps the increments whole
    const int overlaps = overlaps_among(threads, rounds, [&](int i, auto enter, auto leave) {
        std::scoped_lock guard(zeroed.lock);
        enter();
        ++total;
        // Held long enough for waiters to stop spinning.
        if (i % 64 == 0) std::this_thread::yield();
        leave();
    });
    EXPECT_EQ(0, overlaps);
    EXPECT_EQ(static_cast<long>(threads) * rounds, total);
    EXPECT_TRUE(zeroed.lock.try_lock());
    zeroed.lock.unlock();
}

// A waiter that has gone past spinning and yielding still gets the lock once it is let go.
TYPED_TEST(ShortLock, WaiterHeldOffLongGetsTheLockWhenLetGo)
{
    ZeroedLock<TypeParam> zeroed;
    zeroed.lock.lock();
    std::atomic<bool> waiting{false};
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        waiting.store(true);
        std::scoped_lock guard(zeroed.lock);
        got.store(true);
    });
    while (!waiting.load()) std::this_thread::yield();
    // Time for it to give up spinning and yielding; it must not get in meanwhile.
    for (int i = 0; i < 2000 && !got.load(); ++i) std::this_thread::yield();
    EXPECT_FALSE(got.load());
    zeroed.lock.unlock();
    waiter.join();
    EXPECT_TRUE(got.load());
}

}  // namespace
