// SPDX-License-Identifier: GPL-3.0-or-later
/* Slots made during a bulk (a large document's load): the heap grows in huge pages where the
   system gives them, and at the end gives back what nothing wrote to. Neither may move, overlap
   or clear a slot handed out, whether the system grants huge pages or refuses them. */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "kernel/object/objects/object_heap.h"

namespace {
namespace object_heap_bulk_test {

constexpr intptr_t magic = 0x2468ace1;
constexpr uintptr_t chunk_size = 64 * 1024;  // the heap's chunks, to find a slot's own

// Huge pages refused to the whole process while it lives, granted again after.
class HugePagesRefused {
public:
    HugePagesRefused() { refused = prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0; }
    ~HugePagesRefused()
    {
        if (refused) prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    }
    HugePagesRefused(const HugePagesRefused &) = delete;
    HugePagesRefused &operator=(const HugePagesRefused &) = delete;
    bool refused = false;
};

struct Made {
    unsigned char *slot;
    size_t size;
};

// A slot filled with a pattern of its own: its number in every byte past the two header words.
Made make(size_t size, size_t number)
{
    auto *slot = static_cast<unsigned char *>(objectheap_alloc(size));
    if (!slot) return {nullptr, size};
    std::memset(slot, static_cast<int>(number % 251 + 1), size);
    reinterpret_cast<intptr_t *>(slot)[1] = magic;
    return {slot, size};
}

bool intact(const Made &m, size_t number)
{
    if (!objectheap_islive(m.slot, magic)) return false;
    const auto expected = static_cast<unsigned char>(number % 251 + 1);
    for (size_t i = 2 * sizeof(intptr_t); i < m.size; ++i) {
        if (m.slot[i] != expected) return false;
    }
    return true;
}

size_t overlaps(std::vector<Made> made)
{
    std::sort(made.begin(), made.end(),
              [](const Made &a, const Made &b) { return a.slot < b.slot; });
    size_t count = 0;
    for (size_t i = 1; i < made.size(); ++i) {
        count += made[i - 1].slot + made[i - 1].size > made[i].slot;
    }
    return count;
}

size_t broken(const std::vector<Made> &made)
{
    size_t count = 0;
    for (size_t i = 0; i < made.size(); ++i) count += !intact(made[i], i);
    return count;
}

struct BulkCase {
    const char *name;
    bool refuse_huge_pages;
    bool nested;
};

// More than two regions of slots of mixed sizes, some made after the bulk ended (into the rest
// of the chunks it left open, whose pages went back), all checked at the end.
TEST(ObjectHeapBulk, SlotsKeepTheirBytesAcrossTheBulkAndItsEnd)
{
    const size_t sizes[] = {24, 136, 1000, 2048};
    const BulkCase cases[] = {
        {"huge pages as the system gives them", false, false},
        {"huge pages refused", true, false},
        {"a bulk inside a bulk", false, true},
    };
    for (const BulkCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HugePagesRefused> refusal;
        if (c.refuse_huge_pages) refusal.emplace();
        std::vector<Made> made;
        objectheap_bulk_begin();
        if (c.nested) objectheap_bulk_begin();
        size_t bytes = 0;
        for (size_t i = 0; bytes < 10 * 1024 * 1024; ++i) {
            made.push_back(make(sizes[i % 4], made.size()));
            ASSERT_NE(nullptr, made.back().slot);
            bytes += made.back().size;
        }
        if (c.nested) {
            objectheap_bulk_end();
            EXPECT_EQ(0u, broken(made)) << "after the inner end";
            for (size_t i = 0; i < 1000; ++i) made.push_back(make(sizes[i % 4], made.size()));
        }
        objectheap_bulk_end();
        EXPECT_EQ(0u, broken(made)) << "after the end";
        for (size_t i = 0; i < 4000; ++i) {
            made.push_back(make(sizes[i % 4], made.size()));
            ASSERT_NE(nullptr, made.back().slot);
        }
        EXPECT_EQ(0u, broken(made)) << "after more slots";
        EXPECT_EQ(0u, overlaps(made));
        for (const Made &m : made) EXPECT_TRUE(objectheap_free(m.slot));
    }
}

// Whether the page at x is in memory.
bool resident(const void *x)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char in = 0;
    void *start = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(x) & ~(page - 1));
    return mincore(start, page, &in) == 0 && (in & 1) != 0;
}

/* A chunk opened during a bulk that grew the heap, with one slot taken: once the bulk ends, the
   pages of the chunk past that slot are not in memory (a huge page brought them in whole), the
   slot's own page is, and the chunk's next slots still serve. Arenas give the chunk and the
   growth lists of their own, whatever other tests left open. */
TEST(ObjectHeapBulk, PagesNothingWroteToGoBackAtTheEnd)
{
    const int32_t grower = objectheap_arena_new(2048);
    const int32_t lone = objectheap_arena_new(1000);
    ASSERT_NE(0, grower);
    ASSERT_NE(0, lone);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    objectheap_bulk_begin();
    std::vector<void *> growth;
    // More than a region of 4 MB: the heap takes at least one region during the bulk.
    for (size_t bytes = 0; bytes < 5 * 1024 * 1024; bytes += 2048) {
        void *slot = objectheap_alloc_arena_slot(grower, 2048, nullptr);
        ASSERT_NE(nullptr, slot);
        std::memset(slot, 3, 2048);
        growth.push_back(slot);
    }
    auto *first = static_cast<unsigned char *>(objectheap_alloc_arena_slot(lone, 1000, nullptr));
    ASSERT_NE(nullptr, first);
    std::memset(first, 5, 1000);
    objectheap_bulk_end();

    const uintptr_t chunk = reinterpret_cast<uintptr_t>(first) & ~(chunk_size - 1);
    // Right past the one slot used: the slots this thread took into its own list with it
    // were never used, so they go back to the chunk and their pages with them.
    const uintptr_t rest = (reinterpret_cast<uintptr_t>(first) + 1000 + page - 1) & ~(page - 1);
    size_t still_in = 0;
    for (uintptr_t at = rest; at < chunk + chunk_size; at += page) {
        still_in += resident(reinterpret_cast<void *>(at));
    }
    EXPECT_EQ(0u, still_in);
    EXPECT_TRUE(resident(first));
    EXPECT_EQ(5, first[999]);
    size_t changed = 0;
    for (void *slot : growth) changed += static_cast<unsigned char *>(slot)[2047] != 3;
    EXPECT_EQ(0u, changed);

    auto *second = static_cast<unsigned char *>(objectheap_alloc_arena_slot(lone, 1000, nullptr));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(chunk, reinterpret_cast<uintptr_t>(second) & ~(chunk_size - 1));
    std::memset(second, 6, 1000);
    EXPECT_EQ(6, second[999]);
    EXPECT_EQ(5, first[999]);
    EXPECT_TRUE(objectheap_free(second));
    EXPECT_TRUE(objectheap_free(first));
    for (void *slot : growth) EXPECT_TRUE(objectheap_free(slot));
}

}  // namespace object_heap_bulk_test
}  // namespace
