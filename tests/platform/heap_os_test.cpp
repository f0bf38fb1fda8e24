// SPDX-License-Identifier: GPL-3.0-or-later
/* Heap pages given back while the block is kept: the whole pages inside the range read as
   zeros afterwards, every byte outside them keeps its value, and the pages can be written again.
   The heap grown ahead of a large load costs nothing until used. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "platform/heap_os.h"

namespace {
namespace heap_os_test {

struct GivebackCase {
    const char *name;
    size_t start_pages;  // the range's start, in pages from the block's first page
    size_t start_bytes;  // and bytes past that
    size_t size_pages;   // its size, in pages
    size_t size_bytes;   // and bytes more
};

TEST(HeapOs, GivebackZeroesOnlyTheWholePagesInside)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const GivebackCase cases[] = {
        {"page aligned, three pages", 1, 0, 3, 0},
        {"starts inside a page", 1, 100, 3, 0},
        {"ends inside a page", 1, 0, 2, 100},
        {"both ends inside pages", 0, 8, 4, 8},
        {"less than a page", 2, 16, 0, 200},
        {"one page less a byte from a page start", 2, 0, 0, page - 1},
    };
    for (const GivebackCase &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t block_pages = 8;
        void *raw = nullptr;
        ASSERT_EQ(0, posix_memalign(&raw, page, block_pages * page));
        auto *block = static_cast<unsigned char *>(raw);
        for (size_t i = 0; i < block_pages * page; ++i) block[i] = static_cast<unsigned char>(i % 251 + 1);
        const size_t begin = c.start_pages * page + c.start_bytes;
        const size_t end = begin + c.size_pages * page + c.size_bytes;
        os_heap_giveback(block + begin, end - begin);
        const size_t first_whole = (begin + page - 1) / page * page;
        const size_t last_whole = end / page * page;
        size_t wrong = 0;
        for (size_t i = 0; i < block_pages * page; ++i) {
            const bool given = i >= first_whole && i < last_whole;
            const unsigned char expected = given ? 0 : static_cast<unsigned char>(i % 251 + 1);
            if (block[i] != expected) ++wrong;
        }
        EXPECT_EQ(0u, wrong);
        // Written again, the pages hold what was written.
        for (size_t i = begin; i < end; ++i) block[i] = 7;
        size_t kept = 0;
        for (size_t i = begin; i < end; ++i) kept += block[i] == 7;
        EXPECT_EQ(end - begin, kept);
        std::free(raw);
    }
}

TEST(HeapOs, GivebackOfNothingChangesNothing)
{
    unsigned char bytes[64];
    for (unsigned char &b : bytes) b = 9;
    os_heap_giveback(nullptr, 4096);
    os_heap_giveback(bytes, 0);
    os_heap_giveback(bytes, sizeof bytes);
    for (unsigned char b : bytes) EXPECT_EQ(9, b);
}

// Pages of the process in memory (the second field of its statm).
long resident_pages()
{
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    long size = 0, resident = -1;
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident;
}

// Growing the heap for a large load writes nothing to the new memory, and the heap serves
// blocks from it (and past it) that hold what is written to them.
TEST(HeapOs, GrowHugeCostsNoMemoryAndTheHeapStillServes)
{
    const auto page = static_cast<long>(sysconf(_SC_PAGESIZE));
    const size_t grown = size_t{16} << 20;
    const long before = resident_pages();
    ASSERT_GT(before, 0);
    os_heap_growhuge(grown);
    const long after = resident_pages();
    EXPECT_LT((after - before) * page, static_cast<long>(grown / 4));
    os_heap_growhuge(0);
    os_heap_growhuge(size_t{1} << 30);  // past what the heap keeps in itself: nothing done
    const size_t sizes[] = {24, 4000, 100000, 3 << 20};
    std::vector<unsigned char *> blocks;
    for (size_t size : sizes) {
        auto *block = static_cast<unsigned char *>(std::malloc(size));
        ASSERT_NE(nullptr, block);
        std::memset(block, static_cast<int>(size % 200 + 1), size);
        blocks.push_back(block);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        size_t wrong = 0;
        for (size_t at = 0; at < sizes[i]; ++at)
            wrong += blocks[i][at] != static_cast<unsigned char>(sizes[i] % 200 + 1);
        EXPECT_EQ(0u, wrong);
        std::free(blocks[i]);
    }
}

}  // namespace heap_os_test
}  // namespace
