// SPDX-License-Identifier: GPL-3.0-or-later
/* Conditions: signal and broadcast wake threads that wait under an own mutex or the global
   region, a signal or broadcast sent with nobody waiting is not kept for a later waiter, and
   bad arguments are refused. A waiter marks itself under the mutex before it waits, so a test
   that sees the mark while holding the mutex knows the waiter is inside the wait. */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kernel/sched/thread_gates.h"
#include "zol_systhread.h"

namespace {
namespace cond_test {

namespace {

class Cond : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ZOL_ERR_NONE, systhread_cond_new(&cond, 0));
        ASSERT_NE(nullptr, cond);
        ASSERT_EQ(ZOL_ERR_NONE, systhread_mutex_new(&own_mutex, 0));
    }
    void TearDown() override
    {
        EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_free(cond));
        systhread_mutex_free(own_mutex);
    }

    // Waits, under mutex, until ready is set; counts itself into entered first.
    void wait_until_ready(t_systhread_mutex mutex)
    {
        systhread_mutex_lock(mutex);
        ++entered;
        while (!ready) EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_wait(cond, mutex));
        ++woken;
        systhread_mutex_unlock(mutex);
    }

    // Returns once count waiters are inside the wait (they have let the mutex go).
    void until_inside(t_systhread_mutex mutex, int count)
    {
        for (;;) {
            systhread_mutex_lock(mutex);
            bool all = entered >= count;
            systhread_mutex_unlock(mutex);
            if (all) return;
            std::this_thread::yield();
        }
    }

    t_systhread_cond cond = nullptr;
    t_systhread_mutex own_mutex = nullptr;
    int entered = 0;     // guarded by the mutex under test
    int woken = 0;       // likewise
    bool ready = false;  // likewise
};

TEST(CondNew, BadArguments)
{
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_cond_new(nullptr, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_cond_wait(nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_cond_signal(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_cond_broadcast(nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_free(nullptr));
}

TEST_F(Cond, SignalWakesWaiterUnderEveryKindOfMutex)
{
    const t_systhread_mutex mutexes[] = {own_mutex, nullptr, ZOL_GLOBAL_REGION};
    for (t_systhread_mutex mutex : mutexes) {
        SCOPED_TRACE(mutex == own_mutex ? "own" : mutex ? "-1" : "null");
        thread_gates::HangGuard guard("a signalled waiter did not wake");
        entered = woken = 0;
        ready = false;
        std::thread waiter([&] { wait_until_ready(mutex); });
        until_inside(mutex, 1);
        systhread_mutex_lock(mutex);
        ready = true;
        EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_signal(cond));
        systhread_mutex_unlock(mutex);
        waiter.join();
        EXPECT_EQ(1, woken);
    }
}

TEST_F(Cond, BroadcastWakesEveryWaiter)
{
    constexpr int waiters = 4;
    thread_gates::HangGuard guard("a waiter missed the broadcast");
    std::vector<std::thread> threads;
    for (int i = 0; i < waiters; ++i) threads.emplace_back([&] { wait_until_ready(own_mutex); });
    until_inside(own_mutex, waiters);
    systhread_mutex_lock(own_mutex);
    ready = true;
    EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_broadcast(cond));
    systhread_mutex_unlock(own_mutex);
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(waiters, woken);
}

TEST_F(Cond, WakeWithoutWaitersIsNotKeptForLaterWaiter)
{
    struct Case { const char *name; t_zol_err (*wake)(t_systhread_cond); };
    const Case cases[] = {{"broadcast", systhread_cond_broadcast},
                          {"signal", systhread_cond_signal}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        thread_gates::HangGuard guard("a waiter did not wake");
        entered = woken = 0;
        EXPECT_EQ(ZOL_ERR_NONE, c.wake(cond));

        std::thread waiter([&] {
            systhread_mutex_lock(own_mutex);
            ++entered;
            EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_wait(cond, own_mutex));
            ++woken;
            systhread_mutex_unlock(own_mutex);
        });
        until_inside(own_mutex, 1);
        // A wake kept from before would let the waiter out at once; while it had the
        // processor so many times over, it would have taken the free mutex and counted itself.
        for (int i = 0; i < 2000; ++i) std::this_thread::yield();
        systhread_mutex_lock(own_mutex);
        EXPECT_EQ(0, woken);
        EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_signal(cond));
        systhread_mutex_unlock(own_mutex);
        waiter.join();
        EXPECT_EQ(1, woken);
    }
}

TEST_F(Cond, WaiterHoldingTheMutexTwiceLetsItGoAndGetsBothHoldsBack)
{
    thread_gates::HangGuard guard("a waiter holding its mutex twice did not wake");
    bool still_held = false;
    std::thread waiter([&] {
        systhread_mutex_lock(own_mutex);
        systhread_mutex_lock(own_mutex);
        ++entered;
        while (!ready) EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_wait(cond, own_mutex));
        ++woken;
        systhread_mutex_unlock(own_mutex);
        // One hold is left: no other thread gets the mutex yet.
        std::thread other([&] { still_held = systhread_mutex_trylock(own_mutex) != ZOL_ERR_NONE; });
        other.join();
        systhread_mutex_unlock(own_mutex);
    });
    until_inside(own_mutex, 1);
    systhread_mutex_lock(own_mutex);
    ready = true;
    EXPECT_EQ(ZOL_ERR_NONE, systhread_cond_signal(cond));
    systhread_mutex_unlock(own_mutex);
    waiter.join();
    EXPECT_EQ(1, woken);
    EXPECT_TRUE(still_held);
    EXPECT_EQ(ZOL_ERR_NONE, systhread_mutex_trylock(own_mutex));  // and free once both are gone
    systhread_mutex_unlock(own_mutex);
}

TEST_F(Cond, WaitWithoutHoldingTheMutexFails)
{
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_cond_wait(cond, own_mutex));
    // The condition still works afterwards.
    thread_gates::HangGuard guard("a signalled waiter did not wake");
    std::thread waiter([&] { wait_until_ready(own_mutex); });
    until_inside(own_mutex, 1);
    systhread_mutex_lock(own_mutex);
    ready = true;
    systhread_cond_signal(cond);
    systhread_mutex_unlock(own_mutex);
    waiter.join();
    EXPECT_EQ(1, woken);
}

}  // namespace

}  // namespace cond_test
}  // namespace
