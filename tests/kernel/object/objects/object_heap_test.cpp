// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_heap.h"
#include "support/side_by_side.h"

namespace {
namespace object_heap_test {

namespace {

constexpr intptr_t magic = 0x1234567;

void *make(size_t size)
{
    void *x = objectheap_alloc(size);
    if (x) static_cast<intptr_t *>(x)[1] = magic;
    return x;
}

TEST(ObjectHeap, TellsLiveSlotsFromEverythingElse)
{
    char *x = static_cast<char *>(make(48));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(x) % 16);
    intptr_t on_stack[4] = {0, magic, 0, 0};
    struct Case {
        const char *name;
        const void *pointer;
        bool contained;
        bool live;
    };
    const Case cases[] = {
        {"the slot", x, true, true},
        {"inside the slot", x + 16, true, false},
        {"one byte in", x + 1, true, false},
        {"null", nullptr, false, false},
        {"a small number", reinterpret_cast<void *>(16), false, false},
        {"the stack", on_stack, false, false},
        {"the general heap", std::make_unique<intptr_t[]>(4).get(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.contained, objectheap_contains(c.pointer));
        EXPECT_EQ(c.live, objectheap_islive(c.pointer, magic));
    }
    EXPECT_FALSE(objectheap_islive(x, magic + 1));  // wrong magic
    EXPECT_TRUE(objectheap_free(x));
    EXPECT_TRUE(objectheap_contains(x));  // heap memory stays the heap's
    EXPECT_FALSE(objectheap_islive(x, magic));
    EXPECT_FALSE(objectheap_free(x));  // a second free is refused
}

// Each thread remembers the regions it found last. A new thread remembers none, so null and low
// addresses must not be taken for one; checks that hop between three regions find each again.
TEST(ObjectHeap, ChecksHoppingBetweenRegionsFindEverySlot)
{
    constexpr uintptr_t region_bytes = 4 * 1024 * 1024;
    std::vector<void *> slots;
    std::vector<char *> one_per_region;
    std::set<uintptr_t> regions;
    while (one_per_region.size() < 3 && slots.size() < 20000) {
        auto *x = static_cast<char *>(make(objectheap_max_size));
        ASSERT_NE(nullptr, x);
        slots.push_back(x);
        if (regions.insert(reinterpret_cast<uintptr_t>(x) & ~(region_bytes - 1)).second)
            one_per_region.push_back(x);
    }
    ASSERT_EQ(3u, one_per_region.size());
    intptr_t on_stack[2] = {0, magic};
    std::thread([&] {
        EXPECT_EQ(-1, objectheap_check(nullptr, magic));
        EXPECT_EQ(-1, objectheap_check(reinterpret_cast<void *>(8), magic));
        EXPECT_FALSE(objectheap_contains(nullptr));
        const int order[] = {0, 1, 0, 2, 1, 2, 2, 0, 1, 1, 0};
        for (int at : order) {
            SCOPED_TRACE(at);
            char *x = one_per_region[static_cast<size_t>(at)];
            EXPECT_EQ(1, objectheap_check(x, magic));
            EXPECT_EQ(0, objectheap_check(x + 8, magic));
            EXPECT_EQ(-1, objectheap_check(on_stack, magic));
            EXPECT_EQ(-1, objectheap_check(nullptr, magic));
        }
    }).join();
    for (void *x : slots) EXPECT_TRUE(objectheap_free(x));
}

TEST(ObjectHeap, SizesMapToSlotsThatHoldThem)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{16}, size_t{17}, size_t{24}, size_t{40},
                        size_t{100}, objectheap_max_size}) {
        SCOPED_TRACE(size);
        auto *x = static_cast<char *>(make(size));
        ASSERT_NE(nullptr, x);
        // Whatever a record of this size may hold is aligned for it.
        const size_t alignment = (size + 7) / 8 % 2 ? 8 : 16;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(x) % alignment);
        std::memset(x + 16, 0xAB, size > 16 ? size - 16 : 0);  // the whole size is writable
        auto *y = static_cast<char *>(make(size));
        ASSERT_NE(nullptr, y);
        EXPECT_GE(static_cast<size_t>(std::abs(y - x)), std::max<size_t>(size, 16));
        EXPECT_TRUE(objectheap_free(x));
        EXPECT_TRUE(objectheap_free(y));
    }
    EXPECT_EQ(nullptr, objectheap_alloc(objectheap_max_size + 1));
}

// Every size class, across a whole chunk: each slot start is found live, and the words just
// inside it and just before the next one are not slot starts.
TEST(ObjectHeap, EverySlotOfEverySizeIsFoundExactly)
{
    for (size_t size = 16; size <= objectheap_max_size; size += 8) {
        SCOPED_TRACE(size);
        std::vector<char *> slots;
        for (size_t made = 0; made < 65536 / size + 2; ++made) {
            slots.push_back(static_cast<char *>(make(size)));
            ASSERT_NE(nullptr, slots.back());
        }
        int wrong = 0;
        for (char *x : slots) {
            wrong += objectheap_check(x, magic) == 1 ? 0 : 1;
            wrong += objectheap_check(x + 8, magic) == 0 ? 0 : 1;
            wrong += objectheap_check(x + size - 8, magic) == 0 ? 0 : 1;
        }
        EXPECT_EQ(0, wrong);
        for (char *x : slots) objectheap_free(x);
    }
}

TEST(ObjectHeap, FreedSlotsComeBackAndUseIsCounted)
{
    const ObjectHeapUse before = objectheap_use();
    std::vector<void *> slots;
    for (int i = 0; i < 5000; ++i) slots.push_back(make(64));  // several chunks
    EXPECT_EQ(before.in_slots + 5000 * 64, objectheap_use().in_slots);
    std::set<void *> freed(slots.begin(), slots.end());
    for (void *x : slots) ASSERT_TRUE(objectheap_free(x));
    EXPECT_EQ(before.in_slots, objectheap_use().in_slots);
    int reused = 0;
    for (int i = 0; i < 5000; ++i) {
        void *x = make(64);
        reused += freed.count(x) ? 1 : 0;
        slots[static_cast<size_t>(i)] = x;
    }
    EXPECT_EQ(5000, reused);
    for (void *x : slots) objectheap_free(x);
}

// A new region's chunks are written only as they are carved, so the rest of it may hold anything
// until then: what looks like a formatted chunk with a live slot there must not count.
TEST(ObjectHeap, ChunksNotCarvedYetAreNeverRead)
{
    constexpr uintptr_t region_bytes = 4 * 1024 * 1024;
    constexpr uintptr_t chunk_bytes = 64 * 1024;
    const size_t reserved = objectheap_use().reserved;
    std::vector<void *> slots;
    while (objectheap_use().reserved == reserved && slots.size() < 10000) {
        slots.push_back(make(objectheap_max_size));  // the slot that opens a new region ends it
    }
    ASSERT_NE(reserved, objectheap_use().reserved);
    const uintptr_t region = reinterpret_cast<uintptr_t>(slots.back()) & ~(region_bytes - 1);
    auto *last = reinterpret_cast<char *>(region + region_bytes - chunk_bytes);
    // Slot size, count, first slot, size class, reciprocal of the slot size; then slot 0 taken.
    const uint32_t header[5] = {16, 8, 64, 1, 1u << 28};
    std::memcpy(last, header, sizeof header);
    last[sizeof header] = 1;
    char *forged = last + 64;
    std::memcpy(forged + sizeof(intptr_t), &magic, sizeof magic);

    EXPECT_TRUE(objectheap_contains(forged));
    EXPECT_EQ(0, objectheap_check(forged, magic));
    EXPECT_FALSE(objectheap_free(forged));

    std::memset(last, 0, 64 + 2 * sizeof(intptr_t));
    for (void *x : slots) objectheap_free(x);
}

// Threads make and free slots of the sizes they share: a slot handed out twice would lose its
// holder's mark to the other holder, so every slot must still carry its own mark when freed.
TEST(ObjectHeap, ThreadsShareSizeClasses)
{
    constexpr int threads = 4;
    constexpr int rounds = 20000;
    std::atomic<int> missed{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &missed] {
            std::mt19937 random(static_cast<unsigned>(t));
            std::vector<intptr_t *> mine;
            const intptr_t mark = magic + t;
            for (int r = 0; r < rounds; ++r) {
                if (mine.size() < 64 && random() % 3) {
                    auto *x = static_cast<intptr_t *>(objectheap_alloc(16 * (1 + random() % 4)));
                    if (!x) continue;
                    x[1] = mark;
                    mine.push_back(x);
                } else if (!mine.empty()) {
                    intptr_t *x = mine.back();
                    mine.pop_back();
                    if (!objectheap_islive(x, mark)) ++missed;
                    objectheap_free(x);
                }
            }
            for (intptr_t *x : mine) objectheap_free(x);
        });
    }
    for (std::thread &w : workers) w.join();
    EXPECT_EQ(0, missed.load());
}

// Slots made on one thread and freed on another end in the freeing thread's reach: whatever
// moves between threads, no slot is held by two makers at once.
TEST(ObjectHeap, SlotsFreedOnAnotherThreadAreHandedOutOnce)
{
    constexpr size_t per_round = 300;  // more than one thread keeps of a class
    constexpr int rounds = 40;
    std::vector<intptr_t *> passed[2];
    std::set<intptr_t *> held;
    int twice = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            std::thread([&, side] {
                for (intptr_t *x : passed[1 - side]) {
                    held.erase(x);
                    ASSERT_TRUE(objectheap_free(x));
                }
                passed[1 - side].clear();
                for (size_t i = 0; i < per_round; ++i) {
                    auto *x = static_cast<intptr_t *>(make(64));
                    ASSERT_NE(nullptr, x);
                    twice += held.insert(x).second ? 0 : 1;
                    passed[side].push_back(x);
                }
            }).join();
        }
    }
    EXPECT_EQ(0, twice);
    for (auto &list : passed) {
        for (intptr_t *x : list) objectheap_free(x);
    }
}

// A thread that ends gives back the slots it kept: they are not counted as in use, and the next
// thread to need that size gets them before any fresh memory. So do an arena's.
TEST(ObjectHeap, SlotsKeptByAnEndedThreadGoBack)
{
    constexpr size_t size = 1000;  // a class the other tests leave alone on their own threads
    static const int32_t arena = objectheap_arena_new(size);
    ASSERT_GT(arena, 0);
    struct Case {
        const char *name;
        void *(*make)();
    };
    const Case cases[] = {
        {"size class", [] { return make(size); }},
        {"arena", [] { return objectheap_alloc_arena_slot(arena, size, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectHeapUse before = objectheap_use();
        std::set<void *> freed;
        std::thread([&freed, &c] {
            std::vector<void *> slots;
            for (int i = 0; i < 10; ++i) slots.push_back(c.make());
            for (void *x : slots) {
                freed.insert(x);
                objectheap_free(x);
            }
        }).join();
        EXPECT_EQ(before.in_slots, objectheap_use().in_slots);
        int reused = 0;
        std::thread([&freed, &reused, &c] {
            std::vector<void *> slots;
            for (size_t i = 0; i < freed.size(); ++i) slots.push_back(c.make());
            for (void *x : slots) {
                reused += freed.count(x) ? 1 : 0;
                objectheap_free(x);
            }
        }).join();
        EXPECT_EQ(10, reused);
        EXPECT_EQ(before.in_slots, objectheap_use().in_slots);
    }
}

// Two threads freeing the same slot at once: one of them does, the other is refused.
TEST(ObjectHeap, ASlotFreedTwiceAtOnceIsFreedOnce)
{
    for (int round = 0; round < 200; ++round) {
        void *x = make(48);
        ASSERT_NE(nullptr, x);
        std::atomic<int> freed{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> both;
        for (int t = 0; t < 2; ++t) {
            both.emplace_back([&] {
                while (!go.load(std::memory_order_acquire)) {
                }
                freed += objectheap_free(x) ? 1 : 0;
            });
        }
        go.store(true, std::memory_order_release);
        for (std::thread &t : both) t.join();
        ASSERT_EQ(1, freed.load());
        void *a = make(48);
        void *b = make(48);
        EXPECT_NE(a, b);  // listed once, so handed out once
        objectheap_free(a);
        objectheap_free(b);
    }
}

// A slot given back at the state byte its check answered is freed once, whatever its size.
TEST(ObjectHeap, ASlotGoesBackAtItsStateByteOnce)
{
    for (size_t size : {size_t{16}, size_t{72}, size_t{400}, objectheap_max_size}) {
        SCOPED_TRACE(size);
        const ObjectHeapUse before = objectheap_use();
        void *x = make(size);
        void *neighbour = make(size);
        ASSERT_TRUE(x && neighbour);
        const ObjectHeapSlotCheck check = objectheap_check_slot(x, magic);
        ASSERT_EQ(1, check.answer);
        ASSERT_NE(nullptr, check.state);
        EXPECT_TRUE(objectheap_free_at(x, check.state));
        EXPECT_FALSE(objectheap_islive(x, magic));
        EXPECT_TRUE(objectheap_islive(neighbour, magic));  // only x's state was turned
        EXPECT_FALSE(objectheap_free_at(x, check.state));  // free already: left alone
        void *again = make(size);
        void *other = make(size);
        EXPECT_EQ(x, again);  // the last slot freed is made first
        EXPECT_NE(again, other);  // listed once, so handed out once
        for (void *y : {neighbour, again, other}) EXPECT_TRUE(objectheap_free(y));
        EXPECT_EQ(before.in_slots, objectheap_use().in_slots);
    }
}

// A slot only its owner holds goes back without the exchange, once, and is handed out again.
TEST(ObjectHeap, AnUnseenSlotGoesBackOnce)
{
    const ObjectHeapUse before = objectheap_use();
    std::vector<void *> slots;
    for (int i = 0; i < 300; ++i) slots.push_back(make(72));
    std::set<void *> given(slots.begin(), slots.end());
    for (void *x : slots) {
        ASSERT_TRUE(objectheap_free_unseen(x));
        EXPECT_FALSE(objectheap_islive(x, magic));
    }
    EXPECT_EQ(before.in_slots, objectheap_use().in_slots);
    EXPECT_FALSE(objectheap_free_unseen(slots.front()));  // free already: left alone
    std::set<void *> again;
    for (int i = 0; i < 300; ++i) {
        void *x = make(72);
        EXPECT_TRUE(given.count(x));
        EXPECT_TRUE(again.insert(x).second);  // listed once, so handed out once
    }
    for (void *x : again) objectheap_free(x);
    EXPECT_EQ(before.in_slots, objectheap_use().in_slots);
}

// The registry's own answer for heap objects and for other memory.
TEST(ObjectHeap, RegistryAnswersForHeapAndOtherObjects)
{
    auto *x = static_cast<t_object *>(liveobject_allocate(64));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(0, liveobject_check(x));  // no magic yet
    x->o_magic = ZOL_OBJECT_MAGIC;
    EXPECT_EQ(1, liveobject_check(x));
    auto *big = static_cast<t_object *>(liveobject_allocate(objectheap_max_size * 4));
    ASSERT_NE(nullptr, big);
    EXPECT_FALSE(objectheap_contains(big));
    big->o_magic = ZOL_OBJECT_MAGIC;
    EXPECT_EQ(1, liveobject_check(big));
    x->o_magic = 0;
    big->o_magic = 0;
    liveobject_release(x);
    liveobject_release(big);
    if (objectheap_enabled()) {
        EXPECT_TRUE(objectheap_contains(x));
    }
}

// An arena's slots lie side by side on chunks of their own: a size class of the same size,
// used in between, never shares their chunks, and slots given back come out of the arena again.
TEST(ObjectHeap, AnArenaKeepsItsSlotsApartFromEveryOtherList)
{
    constexpr size_t size = 128;
    constexpr int count = 1200;  // more than one chunk of each
    const int32_t arena = objectheap_arena_new(size);
    ASSERT_GT(arena, 0);
    EXPECT_NE(arena, objectheap_arena_new(size));  // each call makes another
    const ObjectHeapUse before = objectheap_use();
    std::vector<char *> in_arena;
    std::vector<void *> in_class;
    for (int i = 0; i < count; ++i) {
        const uint8_t *state = nullptr;
        auto *x = static_cast<char *>(objectheap_alloc_arena_slot(arena, size, &state));
        ASSERT_NE(nullptr, x);
        static_cast<intptr_t *>(static_cast<void *>(x))[1] = magic;
        EXPECT_TRUE(objectheap_still_live(state, x, magic));
        in_arena.push_back(x);
        in_class.push_back(make(size));
    }
    EXPECT_EQ(before.in_slots + 2 * count * size, objectheap_use().in_slots);
    auto chunk_of = [](const void *x) { return reinterpret_cast<uintptr_t>(x) >> 16; };
    std::set<uintptr_t> arena_chunks;
    for (char *x : in_arena) arena_chunks.insert(chunk_of(x));
    int shared = 0;
    for (void *x : in_class) shared += arena_chunks.count(chunk_of(x)) ? 1 : 0;
    EXPECT_EQ(0, shared);
    EXPECT_GE(side_by_side::count(in_arena, 1, size),
              count - 1 - static_cast<int>(arena_chunks.size()));
    int wrong = 0;
    for (char *x : in_arena) wrong += objectheap_check(x, magic) == 1 ? 0 : 1;
    EXPECT_EQ(0, wrong);

    std::set<void *> freed(in_arena.begin(), in_arena.end());
    for (char *x : in_arena) ASSERT_TRUE(objectheap_free(x));
    int taken_by_class = 0;
    for (int i = 0; i < count; ++i) {
        void *x = make(size);
        taken_by_class += freed.count(x) ? 1 : 0;
        in_class.push_back(x);
    }
    EXPECT_EQ(0, taken_by_class);
    int reused = 0;
    for (int i = 0; i < count; ++i) {
        void *x = objectheap_alloc_arena_slot(arena, size, nullptr);
        reused += freed.count(x) ? 1 : 0;
        in_arena[static_cast<size_t>(i)] = static_cast<char *>(x);
    }
    EXPECT_EQ(count, reused);
    for (char *x : in_arena) objectheap_free(x);
    for (void *x : in_class) objectheap_free(x);
}

TEST(ObjectHeap, ArenaSlotsAreRefusedOutsideWhatTheArenaHolds)
{
    const int32_t arena = objectheap_arena_new(20);  // slots of 24 bytes
    ASSERT_GT(arena, 0);
    EXPECT_EQ(0, objectheap_arena_new(objectheap_max_size + 1));
    struct Case {
        const char *name;
        int32_t arena;
        size_t size;
        bool given;
    };
    const Case cases[] = {
        {"the size asked", arena, 20, true},
        {"the rounded size", arena, 24, true},
        {"past the slot", arena, 25, false},
        {"arena 0", 0, 8, false},
        {"a negative arena", -1, 8, false},
        {"an arena not made", 100000, 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        void *x = objectheap_alloc_arena_slot(c.arena, c.size, nullptr);
        EXPECT_EQ(c.given, x != nullptr);
        if (x) {
            EXPECT_TRUE(objectheap_free(x));
        }
    }
    void *first = objectheap_alloc_arena_slot(arena, 24, nullptr);
    void *second = objectheap_alloc_arena_slot(arena, 24, nullptr);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(24, std::abs(static_cast<char *>(second) - static_cast<char *>(first)));
    objectheap_free(first);
    objectheap_free(second);
}

}  // namespace

}  // namespace object_heap_test
}  // namespace
