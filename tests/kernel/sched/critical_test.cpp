// SPDX-License-Identifier: GPL-3.0-or-later
/* Critical regions and mutexes: re-entrant on the holding thread, busy to every other thread
   until the last exit, an exit by a thread that does not hold the region changes nothing, the
   null and -1 regions are one global region, and many threads counting under one region lose no
   count. */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "zol_systhread.h"

namespace {
namespace critical_test {

namespace {

// Whether another thread finds the region busy.
bool busy_elsewhere(t_critical region)
{
    bool busy = false;
    std::thread other([&] {
        busy = critical_tryenter(region) != ZOL_ERR_NONE;
        if (!busy) critical_exit(region);
    });
    other.join();
    return busy;
}

class CriticalRegion : public testing::Test {
protected:
    void SetUp() override
    {
        critical_new(&own);
        ASSERT_NE(nullptr, own);
    }
    void TearDown() override { critical_free(own); }

    t_critical own = nullptr;
};

TEST_F(CriticalRegion, ReenteredByItsHolderAndBusyElsewhereUntilTheLastExit)
{
    struct Case {
        const char *name;
        bool tried;  // entered with critical_tryenter, else critical_enter
    };
    for (const Case &c : {Case{"enter", false}, Case{"tryenter", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(busy_elsewhere(own));
        for (int depth = 0; depth < 3; ++depth) {
            if (c.tried) {
                EXPECT_EQ(ZOL_ERR_NONE, critical_tryenter(own));
            } else {
                critical_enter(own);
            }
        }
        for (int depth = 3; depth > 0; --depth) {
            EXPECT_TRUE(busy_elsewhere(own)) << "holds left: " << depth;
            critical_exit(own);
        }
        EXPECT_FALSE(busy_elsewhere(own));
    }
}

TEST_F(CriticalRegion, ExitByAThreadThatDoesNotHoldItChangesNothing)
{
    critical_enter(own);
    std::thread stranger([&] { critical_exit(own); });
    stranger.join();
    EXPECT_TRUE(busy_elsewhere(own));
    critical_exit(own);
    EXPECT_FALSE(busy_elsewhere(own));
}

TEST(CriticalGlobal, NullAndMinusOneAreOneRegion)
{
    const t_critical names[] = {nullptr, ZOL_GLOBAL_REGION};
    for (t_critical held : names) {
        for (t_critical asked : names) {
            critical_enter(held);
            EXPECT_TRUE(busy_elsewhere(asked));
            critical_exit(held);
        }
    }
}

TEST(CriticalMutex, TrylockSucceedsForTheHolderAndFailsForOthers)
{
    t_systhread_mutex mutex = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, systhread_mutex_new(&mutex, 0));
    ASSERT_EQ(ZOL_ERR_NONE, systhread_mutex_lock(mutex));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_mutex_trylock(mutex));
    t_zol_err other_result = ZOL_ERR_NONE;
    std::thread other([&] { other_result = systhread_mutex_trylock(mutex); });
    other.join();
    EXPECT_EQ(1, other_result);
    EXPECT_EQ(ZOL_ERR_NONE, systhread_mutex_unlock(mutex));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_mutex_unlock(mutex));
    EXPECT_FALSE(busy_elsewhere(mutex));
    systhread_mutex_free(mutex);
}

TEST_F(CriticalRegion, ThreadsCountingUnderTheRegionLoseNoCount)
{
    constexpr int threads = 4;
    constexpr int rounds = 20000;
    long count = 0;  // guarded by the region
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                critical_enter(own);
                critical_enter(own);  // nested: only the outer exit lets go
                const long seen = count;
                critical_exit(own);
                count = seen + 1;
                critical_exit(own);
            }
        });
    }
    for (std::thread &w : workers) w.join();
    EXPECT_EQ(static_cast<long>(threads) * rounds, count);
}

}  // namespace

}  // namespace critical_test
}  // namespace
