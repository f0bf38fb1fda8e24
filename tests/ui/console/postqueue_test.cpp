// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's ring of pending lines: capacity and chunk from the two console preferences,
   push order kept across the end of the slots, a full ring, memory running out, the resize
   that carries what is pending when the queue size changes, and posting threads racing one
   consumer. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "kernel/sched/sysmem_internal.h"
#include "ui/console/consolemodel_internal.h"
#include "ui/console/consolering_internal.h"
#include "ui/console/postqueue_internal.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace postqueue_test {

// Entries are tokens: the ring copies pointers and never reads what they point to.
void *token(uintptr_t n)
{
    return reinterpret_cast<void *>(n + 1);
}

uintptr_t number(void *entry)
{
    return reinterpret_cast<uintptr_t>(entry) - 1;
}

/* A ring in memory of the test's own, initialised and destroyed like the console model's. */
struct Ring {
    alignas(t_postqueue) unsigned char memory[sizeof(t_postqueue)];
    t_postqueue *x = postqueue_init(memory);
    ~Ring() { postqueue_destroy(x); }
};

/* Drains once; the taken tokens in order. */
std::vector<uintptr_t> drain(t_postqueue *x)
{
    void **block = nullptr;
    int32_t n = postqueue_pop(x, &block);
    std::vector<uintptr_t> taken;
    for (int32_t i = 0; i < n; ++i) taken.push_back(number(block[i]));
    sysmem_freeptr(block);
    return taken;
}

/* Pushes count tokens from first on; how many were stored. */
int32_t push_run(t_postqueue *x, uintptr_t first, int32_t count)
{
    int32_t stored = 0;
    for (int32_t i = 0; i < count; ++i) stored += postqueue_push(x, token(first + i)) == 0;
    return stored;
}

/* Drains until a drain answers 0; everything taken, in order. */
std::vector<uintptr_t> drain_all(t_postqueue *x)
{
    std::vector<uintptr_t> all;
    for (;;) {
        std::vector<uintptr_t> chunk = drain(x);
        if (chunk.empty()) return all;
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
}

std::vector<uintptr_t> run_of(uintptr_t first, size_t count)
{
    std::vector<uintptr_t> run;
    for (size_t i = 0; i < count; ++i) run.push_back(first + i);
    return run;
}

/* Each test starts from the default sizes and leaves them so. */
class Postqueue : public testing::Test {
protected:
    void SetUp() override { defaults(); }
    void TearDown() override
    {
        defaults();
        console_model_free();
    }
    static void defaults()
    {
        preferences_setlong("zolwindow_queuesize", 10000);
        preferences_setlong("zolwindow_dequeuesize", 128);
    }
};

TEST_F(Postqueue, EmptyRingDrainsNothingAndAllocatesNothing)
{
    Ring ring;
    void *before = token(7);
    void **block = &before;  // must come back null
    sysmem_refuseallocations(0, 1);  // the next allocation of this thread fails
    EXPECT_EQ(0, postqueue_pop(ring.x, &block));
    EXPECT_EQ(nullptr, block);
    void *probe = sysmem_newptr(16);  // still refused: the drain took no allocation
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(nullptr, probe);
    sysmem_freeptr(probe);
}

TEST_F(Postqueue, CapacityComesFromThePreferenceAtInit)
{
    const int32_t sizes[] = {10000, 10001, 12345};
    for (int32_t size : sizes) {
        SCOPED_TRACE(size);
        preferences_setlong("zolwindow_queuesize", size);
        Ring ring;
        ASSERT_EQ(size, ring.x->capacity);
        // One slot always stays empty.
        EXPECT_EQ(size - 1, push_run(ring.x, 0, size - 1));
        EXPECT_EQ(1, postqueue_push(ring.x, token(size)));
        preferences_setlong("zolwindow_dequeuesize", size);
        EXPECT_EQ(run_of(0, size_t(size - 1)), drain_all(ring.x));
    }
}

TEST_F(Postqueue, FullRingAnswersOneAndKeepsWhatItHolds)
{
    Ring ring;
    EXPECT_EQ(9999, push_run(ring.x, 0, 9999));
    const uintptr_t refused[] = {100000, 100001, 100002};
    for (uintptr_t n : refused) EXPECT_EQ(1, postqueue_push(ring.x, token(n)));
    EXPECT_EQ(run_of(0, 9999), drain_all(ring.x));
    // Room again once drained.
    EXPECT_EQ(0, postqueue_push(ring.x, token(5)));
}

TEST_F(Postqueue, DrainsInChunksOfTheCurrentDequeueSize)
{
    struct Case {
        int32_t pending;
        std::vector<int32_t> chunk_sizes;  // the preference at each drain
        std::vector<size_t> taken;         // what each drain takes
    };
    const Case cases[] = {
        {300, {128, 128, 128, 128}, {128, 128, 44, 0}},
        {300, {200, 200, 200}, {200, 100, 0}},
        {300, {128, 150, 1000}, {128, 150, 22}},
        {5, {128, 128}, {5, 0}},
        {0, {128}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pending << " pending");
        Ring ring;
        ASSERT_EQ(c.pending, push_run(ring.x, 0, c.pending));
        uintptr_t next = 0;
        for (size_t i = 0; i < c.chunk_sizes.size(); ++i) {
            SCOPED_TRACE(i);
            preferences_setlong("zolwindow_dequeuesize", c.chunk_sizes[i]);
            std::vector<uintptr_t> chunk = drain(ring.x);
            EXPECT_EQ(run_of(next, c.taken[i]), chunk);  // push order, nothing skipped
            next += c.taken[i];
        }
    }
}

TEST_F(Postqueue, EntriesAcrossTheEndComeOutTailFirst)
{
    // Indices start near the end, then the run wraps over it.
    struct Case { int32_t start; int32_t count; };
    const Case cases[] = {{9990, 20}, {9999, 2}, {5000, 9000}, {1, 9999 - 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.count);
        Ring ring;
        preferences_setlong("zolwindow_dequeuesize", 100000);
        ASSERT_EQ(c.start, push_run(ring.x, 0, c.start));
        ASSERT_EQ(size_t(c.start), drain_all(ring.x).size());
        ASSERT_EQ(c.start, ring.x->read.load());
        ASSERT_EQ(c.count, push_run(ring.x, 1000000, c.count));
        EXPECT_EQ(run_of(1000000, size_t(c.count)), drain(ring.x));
        EXPECT_EQ((c.start + c.count) % 10000, ring.x->read.load());
    }
}

TEST_F(Postqueue, ReadIndexReachingCapacityWrapsToZero)
{
    Ring ring;
    preferences_setlong("zolwindow_dequeuesize", 5000);
    ASSERT_EQ(5000, push_run(ring.x, 0, 5000));
    ASSERT_EQ(5000u, drain(ring.x).size());
    ASSERT_EQ(5000, push_run(ring.x, 5000, 5000));  // the write index wraps to 0
    EXPECT_EQ(0, ring.x->write.load());
    EXPECT_EQ(run_of(5000, 5000), drain(ring.x));
    EXPECT_EQ(0, ring.x->read.load());
    ASSERT_EQ(1, push_run(ring.x, 42, 1));
    EXPECT_EQ(std::vector<uintptr_t>{42}, drain(ring.x));
}

TEST_F(Postqueue, NoSlotsMeansEveryPushIsRefused)
{
    sysmem_refuseallocations(0, 1);
    Ring ring;
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(0, ring.x->capacity);
    EXPECT_EQ(nullptr, ring.x->slots);
    EXPECT_EQ(1, postqueue_push(ring.x, token(1)));
    EXPECT_TRUE(drain(ring.x).empty());
}

TEST_F(Postqueue, DrainWithoutMemoryLeavesTheEntries)
{
    Ring ring;
    ASSERT_EQ(10, push_run(ring.x, 0, 10));
    void **block = nullptr;
    sysmem_refuseallocations(0, 1);
    EXPECT_EQ(0, postqueue_pop(ring.x, &block));
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(run_of(0, 10), drain(ring.x));
}

TEST_F(Postqueue, SizePreferencesRefuseSmallValuesAndKeepTheOldOne)
{
    struct Case { const char *name; int32_t before; int32_t set; t_atom_long want; };
    const Case cases[] = {
        {"zolwindow_queuesize", 10000, 9999, 10000},  {"zolwindow_queuesize", 10000, 0, 10000},
        {"zolwindow_queuesize", 10000, -5, 10000},    {"zolwindow_queuesize", 10000, 20000, 20000},
        {"zolwindow_queuesize", 20000, 9999, 20000},  {"zolwindow_dequeuesize", 128, 127, 128},
        {"zolwindow_dequeuesize", 128, 1, 128},       {"zolwindow_dequeuesize", 128, 129, 129},
        {"zolwindow_dequeuesize", 200, 127, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.before << " then " << c.set);
        defaults();
        preferences_setlong(c.name, c.before);
        preferences_setlong(c.name, c.set);
        EXPECT_EQ(c.want, preferences_getlong(c.name));
    }
}

TEST_F(Postqueue, ResizeCarriesPendingEntriesInOrder)
{
    struct Case {
        int32_t capacity;  // of the ring before
        int32_t start;     // entries pushed and taken first, so the indices sit there
        int32_t pending;   // entries waiting at the resize
        int32_t set;       // the new count
        int32_t want;      // the capacity after
    };
    const Case cases[] = {
        {10000, 128, 172, 12000, 12000},    // indices away from 0
        {10000, 9990, 500, 10001, 10001},   // the pending run wraps over the end
        {10000, 0, 0, 20000, 20000},        // nothing pending
        {20000, 0, 15000, 10000, 15001},    // too small: grows to hold them all
        {10000, 3, 9999, 10000, 10000},     // the same count: nothing happens
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " -> " << c.set);
        preferences_setlong("zolwindow_queuesize", c.capacity);
        preferences_setlong("zolwindow_dequeuesize", 100000);
        Ring ring;
        ASSERT_EQ(c.start, push_run(ring.x, 0, c.start));
        ASSERT_EQ(size_t(c.start), drain_all(ring.x).size());
        ASSERT_EQ(c.pending, push_run(ring.x, 1000000, c.pending));
        postqueue_resize(ring.x, c.set);
        EXPECT_EQ(c.want, ring.x->capacity);
        EXPECT_EQ(c.want, ring.x->allocated);
        EXPECT_EQ(c.pending, postqueue_count(ring.x));
        // Every new slot but one takes an entry, after those carried over.
        EXPECT_EQ(c.want - 1 - c.pending, push_run(ring.x, 2000000, c.want));
        std::vector<uintptr_t> want = run_of(1000000, size_t(c.pending));
        std::vector<uintptr_t> more = run_of(2000000, size_t(c.want - 1 - c.pending));
        want.insert(want.end(), more.begin(), more.end());
        EXPECT_EQ(want, drain_all(ring.x));
    }
}

TEST_F(Postqueue, ResizeWithoutMemoryKeepsTheRing)
{
    Ring ring;
    ASSERT_EQ(10, push_run(ring.x, 0, 10));
    sysmem_refuseallocations(0, 1);
    postqueue_resize(ring.x, 12000);
    sysmem_refuseallocations(0, 0);
    EXPECT_EQ(10000, ring.x->capacity);
    EXPECT_EQ(run_of(0, 10), drain(ring.x));
    postqueue_resize(ring.x, 12000);  // a later resize tries again
    EXPECT_EQ(12000, ring.x->capacity);
}

TEST_F(Postqueue, QueueSizePreferenceResizesTheConsoleRing)
{
    struct Case { int32_t set; int32_t capacity; };
    const Case cases[] = {
        {12000, 12000},  // another count
        {10000, 10000},  // back
        {5000, 10000},   // refused: the old value stays
        {10001, 10001},
    };
    console_model_free();
    t_postqueue *ring = console_ring_get();
    ASSERT_NE(nullptr, ring);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        preferences_setlong("zolwindow_queuesize", c.set);
        EXPECT_EQ(c.capacity, ring->capacity);
        EXPECT_EQ(c.capacity, ring->allocated);
    }
}

TEST_F(Postqueue, TheRingIsMadeWithTheConsoleModel)
{
    console_model_free();
    preferences_setlong("zolwindow_queuesize", 11000);
    ASSERT_NE(nullptr, console_model_get());
    t_postqueue *ring = console_ring_get();
    ASSERT_NE(nullptr, ring);
    EXPECT_EQ(11000, ring->capacity);
    console_model_free();  // and goes with it
    preferences_setlong("zolwindow_queuesize", 12000);
    ring = console_ring_get();
    ASSERT_NE(nullptr, ring);
    EXPECT_EQ(12000, ring->capacity);
}

TEST_F(Postqueue, QueueSizeChangeBeforeTheRingOnlyStores)
{
    console_model_free();
    preferences_setlong("zolwindow_queuesize", 15000);
    t_postqueue *ring = console_ring_get();
    ASSERT_NE(nullptr, ring);
    EXPECT_EQ(15000, ring->capacity);
}

TEST_F(Postqueue, PostingThreadsLoseAndDuplicateNothing)
{
    constexpr int producers = 4;
    constexpr uintptr_t per_producer = 250000;
    Ring ring;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&ring, &finished, p] {
            for (uintptr_t i = 0; i < per_producer; ++i) {
                while (postqueue_push(ring.x, token(uintptr_t(p) << 32 | i)) != 0)
                    std::this_thread::yield();  // full: the consumer frees slots
            }
            finished.fetch_add(1, std::memory_order_release);
        });
    }
    std::vector<uintptr_t> next(producers, 0);
    bool in_order = true;
    uintptr_t received = 0;
    for (;;) {
        bool all_done = finished.load(std::memory_order_acquire) == producers;
        std::vector<uintptr_t> chunk = drain(ring.x);
        for (uintptr_t n : chunk) {
            auto p = size_t(n >> 32);
            if (p >= next.size() || (n & 0xFFFFFFFFu) != next[p]) {
                in_order = false;
                continue;
            }
            ++next[p];
        }
        received += chunk.size();
        if (chunk.empty() && all_done) break;  // nothing more can come
        if (chunk.empty()) std::this_thread::yield();
    }
    for (std::thread &t : threads) t.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(producers * per_producer, received);
    for (int p = 0; p < producers; ++p) EXPECT_EQ(per_producer, next[size_t(p)]) << p;
}

}  // namespace postqueue_test
}  // namespace
