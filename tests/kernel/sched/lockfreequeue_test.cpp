// SPDX-License-Identifier: GPL-3.0-or-later
/* The lock-free queue: how requested sizes are rounded, full and empty answers, the busy answers
   while the other side is mid-copy, order across the counters' wrap, whole slots copied, and one
   producer and one consumer on two threads. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "kernel/sched/lockfreequeue_internal.h"
#include "tests/kernel/sched/thread_gates.h"

namespace {
namespace lockfreequeue_test {

namespace {

struct QueueFree {
    void operator()(t_lockfreequeue *q) const { lockfreequeue_free(q); }
};
using Queue = std::unique_ptr<t_lockfreequeue, QueueFree>;

TEST(LockFreeQueue, SizesAreRoundedToPowersOfTwo)
{
    struct Case { int32_t capacity; int32_t elemsize; uint32_t slots; uint32_t size; };
    const Case cases[] = {
        {0, 0, 32, 8}, {1, -5, 32, 8}, {2, 8, 2, 8}, {33, 12, 64, 16}, {3, 1, 4, 1},
        {64, 16, 64, 16}, {-7, 3, 32, 4}, {1000, 24, 1024, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " x " << c.elemsize);
        Queue q(lockfreequeue_new(c.capacity, c.elemsize));
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(c.slots, q->capacity);
        EXPECT_EQ(c.slots * 2, q->span);
        EXPECT_EQ(c.size, q->elemsize);
        EXPECT_EQ(0u, q->writecount);
        EXPECT_EQ(0u, q->readcount);
    }
}

TEST(LockFreeQueue, RingsTooLargeToAddressAreRefused)
{
    EXPECT_EQ(nullptr, lockfreequeue_new((1 << 30) + 1, 8));  // the span would not fit
    EXPECT_EQ(nullptr, lockfreequeue_new(1 << 30, 8));        // 8 GiB of slots
    EXPECT_EQ(nullptr, lockfreequeue_new(4, INT32_MAX));
}

TEST(LockFreeQueue, FullAndEmpty)
{
    Queue q(lockfreequeue_new(4, 8));
    int64_t value = 0;
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_NONE, lockfreequeue_pop(q.get(), &value));
    for (int64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_push(q.get(), &i));
    }
    int64_t extra = 99;
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_NONE, lockfreequeue_push(q.get(), &extra));
    EXPECT_EQ(8u, q->writecount);  // a refused push leaves the counters alone
    ASSERT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_pop(q.get(), &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_push(q.get(), &extra));
    const int64_t want[] = {1, 2, 3, 99};
    for (int64_t w : want) {
        ASSERT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_pop(q.get(), &value));
        EXPECT_EQ(w, value);
    }
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_NONE, lockfreequeue_pop(q.get(), &value));
}

TEST(LockFreeQueue, BusyWhileTheOtherSideCopiesTheOneSlot)
{
    Queue q(lockfreequeue_new(2, 8));
    int64_t value = 7;
    // The producer is half-way through its only element: nothing to pop yet.
    q->writecount = 1;
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_BUSY, lockfreequeue_pop(q.get(), &value));
    EXPECT_EQ(7, value);
    // Full, and the consumer is still copying the oldest element out.
    q->writecount = 4;
    q->readcount = 1;
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_BUSY, lockfreequeue_push(q.get(), &value));
    EXPECT_EQ(4u, q->writecount);
    q->readcount = 2;  // that copy is done: one slot is free
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_push(q.get(), &value));
}

TEST(LockFreeQueue, OrderHoldsAcrossTheCountersWrap)
{
    t_lockfreequeue q = {};
    ASSERT_EQ(ZOL_ERR_NONE, lockfreequeue_init(&q, 8, 8));
    q.writecount = q.readcount = 0xFFFFFFF0u;  // eight elements short of the wrap
    int64_t next_in = 0, next_out = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 3; ++i, ++next_in) {
            ASSERT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_push(&q, &next_in));
        }
        for (int i = 0; i < 3; ++i, ++next_out) {
            int64_t value = -1;
            ASSERT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_pop(&q, &value));
            ASSERT_EQ(next_out, value);
        }
    }
    EXPECT_LT(q.writecount, 0xFFFFFFF0u);  // it did wrap
    lockfreequeue_release(&q);
    EXPECT_EQ(nullptr, q.slots);
}

TEST(LockFreeQueue, WholeRoundedSlotsAreCopied)
{
    Queue q(lockfreequeue_new(2, 12));
    unsigned char in[16], out[16] = {};
    for (int i = 0; i < 16; ++i) in[i] = static_cast<unsigned char>(i + 1);
    ASSERT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_push(q.get(), in));
    ASSERT_EQ(ZOL_LOCKFREEQUEUE_OK, lockfreequeue_pop(q.get(), out));
    EXPECT_EQ(0, std::memcmp(in, out, sizeof(in)));
}

TEST(LockFreeQueue, NullArgumentsAreRefused)
{
    int64_t value = 0;
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_NONE, lockfreequeue_push(nullptr, &value));
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_NONE, lockfreequeue_pop(nullptr, &value));
    Queue q(lockfreequeue_new(2, 8));
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_NONE, lockfreequeue_push(q.get(), nullptr));
    EXPECT_EQ(ZOL_LOCKFREEQUEUE_NONE, lockfreequeue_pop(q.get(), nullptr));
    EXPECT_EQ(0u, q->writecount);
    lockfreequeue_free(nullptr);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, lockfreequeue_init(nullptr, 2, 8));
}

// How far one side has come, for the other to sleep on. The count itself is an atomic; the
// sleeper waits on a condition until it reaches what it needs and is woken once per batch (or
// for the last), never for every element. It never spins nor yields, so threads busy beside
// the test cannot take its time slices while it waits.
class Progress {
public:
    Progress(int32_t batch, int32_t last) : batch(batch), last(last) {}
    int32_t seen() const { return count.load(std::memory_order_acquire); }
    void step()
    {
        const int32_t now = count.fetch_add(1, std::memory_order_release) + 1;
        if (now % batch != 0 && now != last) return;
        { std::scoped_lock guard(lock); }  // a sleeper checked and slept, or sees the new count
        changed.notify_one();
    }
    // Sleeps until the count, seen at seen, reaches the next batch past it (or the last).
    void wait_past(int32_t seen)
    {
        const int32_t target = std::min((seen / batch + 1) * batch, last);
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return this->seen() >= target; });
    }

private:
    const int32_t batch;
    const int32_t last;
    std::atomic<int32_t> count{0};
    std::mutex lock;
    std::condition_variable changed;
};

// One side that finds the queue full (or empty) sleeps until the other has popped (or pushed)
// a batch more, or pushed its last, so the two threads take turns in batches even when the
// machine has more runnable threads than cores.
TEST(LockFreeQueue, OneProducerOneConsumerKeepOrder)
{
    thread_gates::HangGuard guard("lock-free queue threads");
    constexpr int32_t count = 200000;
    constexpr int32_t capacity = 256;
    constexpr int32_t batch = capacity / 2;  // a full queue always holds a batch for the other
    Queue q(lockfreequeue_new(capacity, 8));
    Progress pushed(batch, count), popped(batch, count);
    std::thread producer([&] {
        for (int64_t i = 0; i < count; ++i) {
            for (;;) {
                const int32_t seen = popped.seen();
                if (lockfreequeue_push(q.get(), &i) == ZOL_LOCKFREEQUEUE_OK) break;
                popped.wait_past(seen);
            }
            pushed.step();
        }
    });
    int64_t expected = 0, mismatches = 0;
    while (expected < count) {
        const int32_t seen = pushed.seen();
        int64_t value = -1;
        if (lockfreequeue_pop(q.get(), &value) != ZOL_LOCKFREEQUEUE_OK) {
            pushed.wait_past(seen);
            continue;
        }
        popped.step();
        if (value != expected) ++mismatches;
        ++expected;
    }
    producer.join();
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(2u * count, q->writecount);
    EXPECT_EQ(q->writecount, q->readcount);
}

}  // namespace

}  // namespace lockfreequeue_test
}  // namespace
