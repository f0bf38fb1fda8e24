// SPDX-License-Identifier: GPL-3.0-or-later
/* The recursive lock: a zeroed lock is free, its holder may take it again as often as it likes
   while other threads wait until the last of those holds is given back, and threads that fight
   for it never find each other inside. */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "kernel/sched/recursivelock_internal.h"
#include "support/lock_contention.h"

namespace {
namespace recursivelock_test {

namespace {

// As a dictionary's memory holds it: zeroed bytes, no constructor run.
struct ZeroedLock {
    ZeroedLock() { std::memset(static_cast<void *>(&lock), 0, sizeof lock); }
    RecursiveLock lock;
};

TEST(RecursiveLock, OtherThreadsWaitUntilTheLastHoldIsGivenBack)
{
    ZeroedLock zeroed;
    zeroed.lock.lock();
    zeroed.lock.lock();
    zeroed.lock.lock();
    std::atomic<int> holds_left{3};
    std::atomic<int> seen_by_other{-1};
    std::promise<void> started;
    std::thread other([&] {
        started.set_value();
        std::scoped_lock guard(zeroed.lock);
        seen_by_other = holds_left.load();
    });
    started.get_future().wait();
    for (int i = 0; i < 3; ++i) {
        std::this_thread::yield();  // gives the other thread a chance to slip in wrongly
        holds_left.fetch_sub(1);
        zeroed.lock.unlock();
    }
    other.join();
    EXPECT_EQ(0, seen_by_other.load());
}

TEST(RecursiveLock, ContendingThreadsNeverOverlapAndNestedHoldsCount)
{
    constexpr int threads = 6;
    constexpr int rounds = 20000;
    ZeroedLock zeroed;
    long total = 0;  // plain: only the lock keeps the increments whole
    const int overlaps = overlaps_among(threads, rounds, [&](int i, auto enter, auto leave) {
        std::scoped_lock outer(zeroed.lock);
        enter();
        {
            std::scoped_lock nested(zeroed.lock);
            ++total;
            if (i % 64 == 0) std::this_thread::yield();  // long enough for waiters to sleep
        }
        ++total;  // still held after the nested hold went
        leave();
    });
    EXPECT_EQ(0, overlaps);
    EXPECT_EQ(2L * threads * rounds, total);
}

}  // namespace

}  // namespace recursivelock_test
}  // namespace
