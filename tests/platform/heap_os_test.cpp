// SPDX-License-Identifier: GPL-3.0-or-later
/* Heap pages given back while the block is kept: the whole pages inside the range read as
   zeros afterwards, every byte outside them keeps its value, and the pages can be written again. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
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

}  // namespace heap_os_test
}  // namespace
