// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "kernel/object/objects/freeing_marks.h"

namespace {
namespace freeing_marks_test {

namespace {

// Distinct addresses that no object ever has: the marks only compare pointers.
std::vector<int> &things()
{
    static std::vector<int> all(256);
    return all;
}

// Frees nest: marks are added innermost last and removed innermost first.
TEST(FreeingMarks, NestedMarksHoldUntilRemovedAtAnyDepth)
{
    for (size_t depth : {1u, 31u, 32u, 33u, 200u}) {
        SCOPED_TRACE(depth);
        std::vector<int> &objects = things();
        std::vector<int32_t> marks;
        for (size_t i = 0; i < depth; ++i) {
            EXPECT_FALSE(freeing_mark_contains(&objects[i]));
            marks.push_back(freeing_mark_add(&objects[i]));
        }
        for (size_t i = 0; i < depth; ++i) EXPECT_TRUE(freeing_mark_contains(&objects[i])) << i;
        EXPECT_FALSE(freeing_mark_contains(&objects[depth]));
        for (size_t i = depth; i-- > 0;) {
            freeing_mark_remove(&objects[i], marks[i]);
            EXPECT_FALSE(freeing_mark_contains(&objects[i])) << i;
            if (i > 0) {
                EXPECT_TRUE(freeing_mark_contains(&objects[i - 1])) << i;
            }
        }
    }
}

struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    int step = 0;

    void reach(int n)
    {
        {
            std::scoped_lock guard(lock);
            step = n;
        }
        changed.notify_all();
    }

    bool wait_for(int n)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(30), [&] { return step >= n; });
    }
};

// A mark made on one thread is seen on another until it is removed, also after the marking
// thread's record passed to a new thread.
TEST(FreeingMarks, MarksOfOtherThreadsAreSeenAndLeaveNothingBehind)
{
    std::vector<int> &objects = things();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int *outer = &objects[static_cast<size_t>(2 * round)];
        int *inner = &objects[static_cast<size_t>(2 * round + 1)];
        Gate gate;
        std::thread freeing([&] {
            const int32_t outer_mark = freeing_mark_add(outer);
            const int32_t inner_mark = freeing_mark_add(inner);
            gate.reach(1);
            gate.wait_for(2);
            freeing_mark_remove(inner, inner_mark);
            gate.reach(3);
            gate.wait_for(4);
            freeing_mark_remove(outer, outer_mark);
        });
        ASSERT_TRUE(gate.wait_for(1));
        EXPECT_TRUE(freeing_mark_contains(outer));
        EXPECT_TRUE(freeing_mark_contains(inner));
        gate.reach(2);
        ASSERT_TRUE(gate.wait_for(3));
        EXPECT_TRUE(freeing_mark_contains(outer));
        EXPECT_FALSE(freeing_mark_contains(inner));
        gate.reach(4);
        freeing.join();
        for (int *x : {outer, inner}) EXPECT_FALSE(freeing_mark_contains(x));
    }
}

// The count of open frees sums every thread's: one open elsewhere is counted until it ends.
TEST(FreeingMarks, OpenFreesOnAnyThreadAreCounted)
{
    const int64_t before = freeing_count_total();
    Gate gate;
    std::thread freeing([&] {
        std::atomic<int64_t> *outer = freeing_count_enter();
        std::atomic<int64_t> *inner = freeing_count_enter();
        gate.reach(1);
        gate.wait_for(2);
        freeing_count_leave(inner);
        freeing_count_leave(outer);
    });
    ASSERT_TRUE(gate.wait_for(1));
    std::atomic<int64_t> *here = freeing_count_enter();
    EXPECT_EQ(before + 3, freeing_count_total());
    freeing_count_leave(here);
    gate.reach(2);
    freeing.join();
    EXPECT_EQ(before, freeing_count_total());
}

}  // namespace

}  // namespace freeing_marks_test
}  // namespace
