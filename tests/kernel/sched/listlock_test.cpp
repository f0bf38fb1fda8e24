// SPDX-License-Identifier: GPL-3.0-or-later
/* The two short locks, the one under the recursive lock and the clock list's: a zeroed lock is
   free, the try call fails while it is held from another thread, and many threads that fight
   for it long enough to stop spinning (to sleep on the word, or to nap) all get through, one at
   a time, so no waiter is left behind by an unlock. The clock list's lock biased to a running
   thread still keeps every other thread out while the runner is inside, and the runner out
   while another is. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "kernel/sched/clocklistlock_internal.h"
#include "kernel/sched/listlock_internal.h"
#include "support/lock_contention.h"

namespace {
namespace listlock_test {

namespace {

// As the scheduler's memory holds it: zeroed bytes, no constructor run.
template <class Lock>
struct ZeroedLock {
    ZeroedLock() { std::memset(static_cast<void *>(&lock), 0, sizeof lock); }
    Lock lock;
};

template <class Lock>
class ShortLock : public ::testing::Test {};

using Locks = ::testing::Types<InnerLock, ClockListLock>;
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

// The runner takes the lock on its bias while other threads take it the long way: the counter
// they all bump with plain increments comes out whole, and no two are ever inside at once.
TEST(ClockListLock, BiasedRunnerAndOtherThreadsNeverOverlap)
{
    ZeroedLock<ClockListLock> zeroed;
    ClockListLock &lock = zeroed.lock;
    constexpr int others = 2;
    constexpr int other_rounds = 20000;
    int inside = 0;  // plain: only the lock keeps these whole
    int overlaps = 0;
    long total = 0;
    std::atomic<long> steps{0};
    auto round = [&] {
        std::scoped_lock guard(lock);
        if (++inside != 1) ++overlaps;
        // A few list steps' worth of time inside, so that a missing exclusion shows.
        for (int step = 0; step < 20; ++step) steps.fetch_add(1, std::memory_order_relaxed);
        ++total;
        --inside;
    };
    std::atomic<int> biased{-1};
    std::atomic<int> others_done{0};
    long runner_rounds = 0;
    std::thread runner([&] {
        biased.store(lock.bias_begin() ? 1 : 0);
        if (!biased.load()) return;
        // Runs until the others are through, so that every one of their takings meets it.
        while (others_done.load() < others) {
            round();
            ++runner_rounds;
        }
        lock.bias_end();
    });
    while (biased.load() < 0) std::this_thread::yield();
    if (!biased.load()) {
        runner.join();
        GTEST_SKIP() << "no process-wide barrier on this system: the lock is never biased";
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < others; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < other_rounds; ++i) round();
            others_done.fetch_add(1);
        });
    }
    for (auto &worker : workers) worker.join();
    runner.join();
    EXPECT_EQ(0, overlaps);
    EXPECT_EQ(runner_rounds + static_cast<long>(others) * other_rounds, total);
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

// A running list counts as held for a taker that will not wait; a second runner is refused the
// bias (and still gets the lock the long way); once the run ends, the lock is free again.
TEST(ClockListLock, BiasIsOneRunnersAndTryFailsDuringTheRun)
{
    ZeroedLock<ClockListLock> zeroed;
    ClockListLock &lock = zeroed.lock;
    if (!lock.bias_begin()) GTEST_SKIP() << "no process-wide barrier on this system";
    EXPECT_FALSE(lock.bias_begin());  // already biased here
    bool tried = true;
    bool second_biased = true;
    std::thread([&] {
        tried = lock.try_lock();
        if (tried) lock.unlock();
        second_biased = lock.bias_begin();
        if (second_biased) lock.bias_end();
        std::scoped_lock guard(lock);  // the long way, with the runner outside
    }).join();
    EXPECT_FALSE(tried);
    EXPECT_FALSE(second_biased);
    ASSERT_TRUE(lock.try_lock());  // on the bias
    lock.unlock();
    lock.bias_end();
    std::thread([&] {
        tried = lock.try_lock();
        if (tried) lock.unlock();
    }).join();
    EXPECT_TRUE(tried);
}

}  // namespace

}  // namespace listlock_test
}  // namespace
