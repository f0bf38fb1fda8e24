// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "kernel/object/objects/object_heap.h"

namespace {
namespace object_heap_transient_test {

constexpr intptr_t magic = 0x7654321;
constexpr uintptr_t chunk_bytes = 64 * 1024;

void *make(size_t size)
{
    void *x = objectheap_alloc(size);
    if (x) static_cast<intptr_t *>(x)[1] = magic;
    return x;
}

// Slots made between begin and end, in a scope.
struct Transient {
    Transient() { objectheap_transient_begin(); }
    ~Transient() { objectheap_transient_end(); }
    Transient(const Transient &) = delete;
    Transient &operator=(const Transient &) = delete;
};

uintptr_t chunk_of(const void *x)
{
    return reinterpret_cast<uintptr_t>(x) & ~(chunk_bytes - 1);
}

TEST(TransientSlots, AreLiveObjectsTillFreedAndCountedInUse)
{
    const size_t before = objectheap_use().in_slots;
    void *x = nullptr;
    {
        Transient scope;
        x = make(40);
    }
    ASSERT_NE(nullptr, x);
    void *plain = make(40);
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(objectheap_istransient(x));
    EXPECT_FALSE(objectheap_istransient(plain));
    EXPECT_FALSE(objectheap_istransient(nullptr));
    int on_stack = 0;
    EXPECT_FALSE(objectheap_istransient(&on_stack));
    EXPECT_TRUE(objectheap_islive(x, magic));
    EXPECT_GE(objectheap_use().in_slots, before + 80);
    EXPECT_TRUE(objectheap_free(x));
    EXPECT_FALSE(objectheap_islive(x, magic));
    EXPECT_FALSE(objectheap_free(x));  // once only
    EXPECT_TRUE(objectheap_free(plain));
}

TEST(TransientSlots, BeginAndEndNest)
{
    std::vector<void *> made;
    objectheap_transient_begin();
    objectheap_transient_begin();
    made.push_back(make(32));
    objectheap_transient_end();
    made.push_back(make(32));
    objectheap_transient_end();
    made.push_back(make(32));
    objectheap_transient_end();  // one end too many changes nothing
    made.push_back(make(32));
    const bool expected[] = {true, true, false, false};
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_NE(nullptr, made[i]);
        EXPECT_EQ(expected[i], objectheap_istransient(made[i])) << "slot " << i;
    }
    for (void *x : made) EXPECT_TRUE(objectheap_free(x));
}

TEST(TransientSlots, SlotsTakenAndGivenBackAsPlainMemoryToo)
{
    void *block = nullptr;
    {
        Transient scope;
        block = smallblock_alloc(100);
    }
    ASSERT_NE(nullptr, block);
    // Plain memory comes from the heap only while objects do.
    EXPECT_EQ(objectheap_enabled(), objectheap_istransient(block));
    smallblock_free(block);
}

// The point of them: a chunk whose slots all came back holds other objects, of another size,
// instead of new memory being taken while the old lies unused.
TEST(TransientSlots, AnEmptiedChunkServesSlotsOfAnotherSize)
{
    constexpr size_t small = 24;
    constexpr size_t large = 296;
    std::vector<void *> made;
    {
        Transient scope;
        // Several chunks' worth: all but the last one handed out from empty out below.
        for (int i = 0; i < 12000; ++i) made.push_back(make(small));
    }
    std::set<uintptr_t> chunks;
    for (void *x : made) {
        ASSERT_NE(nullptr, x);
        chunks.insert(chunk_of(x));
    }
    ASSERT_GE(chunks.size(), 3u);
    for (void *x : made) ASSERT_TRUE(objectheap_free(x));
    for (void *x : made) EXPECT_FALSE(objectheap_islive(x, magic));
    // Slots of that size given back earlier go out first; after them come new chunks, and the
    // emptied ones are taken before any memory never used.
    std::vector<void *> others;
    size_t inside = 0;
    const size_t wanted = 2 * (chunk_bytes / (large + 1)) - 2;
    for (int i = 0; i < 40000 && inside < wanted; ++i) {
        void *x = make(large);
        ASSERT_NE(nullptr, x);
        others.push_back(x);
        if (!chunks.count(chunk_of(x))) continue;
        ++inside;
        EXPECT_FALSE(objectheap_istransient(x));
        EXPECT_TRUE(objectheap_islive(x, magic));
    }
    EXPECT_GE(inside, wanted);
    for (void *x : others) EXPECT_TRUE(objectheap_free(x));
}

}  // namespace object_heap_transient_test
}  // namespace
