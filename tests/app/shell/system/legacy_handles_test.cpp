// SPDX-License-Identifier: GPL-3.0-or-later
/* The older interface's handles: growing within the capacity keeps the block and changes only
   the used length, growing past it moves the bytes to a larger block, shrinking never frees
   room, and a null handle answers -1. */
#include <gtest/gtest.h>

#include <cstring>

#include "zol_oldclass.h"

namespace {
namespace legacy_handles_test {

TEST(LegacyHandles, GrowKeepsBytesAndNeverShrinks)
{
    t_handle h = newhandle(16);
    ASSERT_NE(nullptr, h);
    std::memcpy(*h, "0123456789", 10);
    char *block = *h;
    struct Case {
        t_ptr_size size;
        bool same_block;
    };
    const Case cases[] = {
        {8, true},     // within the capacity: only the length changes
        {16, true},
        {100, false},  // past it: a larger block
        {20, true},    // shrinking keeps the larger block
        {100, true},   // and its room
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(0, growhandle(h, c.size));
        EXPECT_EQ(c.size, sysmem_handlesize(h));
        EXPECT_EQ(c.same_block, *h == block);
        EXPECT_EQ(0, std::memcmp(*h, "01234567", 8));
        block = *h;
    }
    disposhandle(h);
    EXPECT_EQ(-1, growhandle(nullptr, 10));
    disposhandle(nullptr);
}

// Past the capacity it doubles until the length fits: growing up to the doubled size then
// keeps the block, one byte more moves it again.
TEST(LegacyHandles, CapacityDoubles)
{
    t_handle h = newhandle(16);
    ASSERT_NE(nullptr, h);
    struct Case {
        t_ptr_size size;
        bool same_block;
    };
    const Case cases[] = {
        {17, false}, {32, true}, {33, false}, {64, true},
        {100, false}, {128, true}, {129, false}, {256, true},
    };
    char *block = *h;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(0, growhandle(h, c.size));
        EXPECT_EQ(c.size, sysmem_handlesize(h));
        EXPECT_EQ(c.same_block, *h == block);
        block = *h;
    }
    disposhandle(h);
}

}  // namespace legacy_handles_test
}  // namespace
