// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/sched/sysmem_internal.h"
#include "support/console_capture.h"

namespace {
namespace sysmem_test {

namespace {

// Builds the message expected when a pointer is refused, trailing newline included, so it has to
// stay in step with the allocator's wording. The pointer is only printed, never read through, so a
// block already freed can be passed. The fixed text and a 64-bit address fit well within 128
// bytes.
std::string bad_ptr_text(const void *ptr)
{
    char text[128];
    std::snprintf(text, sizeof text, "sysmem_freeptr: trying to free bad ptr %p\n", ptr);
    return text;
}

TEST(Sysmem, ZeroSizeGivesNullWithoutMessage)
{
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, sysmem_newptr(0));
    EXPECT_EQ(nullptr, sysmem_newptrclear(0));
    EXPECT_TRUE(capture.debugTexts().empty());
}

TEST(Sysmem, HeaderRecordsSizeAndTag)
{
    t_ptr block = sysmem_newptr(13);
    ASSERT_NE(nullptr, block);
    uint64_t words[2];
    // The 16 bytes in front of the body are the header: the size as a 64-bit word, then an 8-byte
    // tag. Copying them out avoids reading the block through a pointer of another type.
    std::memcpy(words, block - 16, sizeof words);
    EXPECT_EQ(13u, words[0]);
    // The tag is four letters padded with zero bytes. The explicit length of 8 makes the padding
    // count too, where a string compare would stop at the first zero.
    EXPECT_EQ(0u, std::memcmp(block - 8, "GRAL\0\0\0\0", 8));
    EXPECT_EQ(13u, sysmem_ptrsize(block));  // the size asked for, not the heap's rounding
    EXPECT_EQ(0u, sysmem_ptrsize(nullptr));
    sysmem_freeptr(block);
}

// Sizes on both sides of where clearing moves from the allocator to the kernel. Each block
// follows a dirtied block of the same size, so reused memory must be cleared too.
TEST(Sysmem, ClearVariantZeroesBodyOfReusedMemory)
{
    // With the 16 header bytes added, 1008 comes to 1024 and 1009 to 1025, so that pair sits right
    // at the edge.
    const t_ptr_size sizes[] = {1, 64, 1000, 1008, 1009, 4096, 100000};
    for (t_ptr_size size : sizes) {
        SCOPED_TRACE(size);
        // The heap need not hand the dirtied block straight back, so several rounds give reuse
        // more chances to happen.
        for (int round = 0; round < 3; ++round) {
            t_ptr dirty = sysmem_newptr(size);
            ASSERT_NE(nullptr, dirty);
            std::memset(dirty, 0xA5, size);
            sysmem_freeptr(dirty);
            t_ptr block = sysmem_newptrclear(size);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(size, sysmem_ptrsize(block));
            // Counting first gives one failure per block instead of up to 100000.
            t_ptr_size nonzero = 0;
            for (t_ptr_size i = 0; i < size; ++i) nonzero += block[i] != 0 ? 1 : 0;
            EXPECT_EQ(0u, nonzero);
            sysmem_freeptr(block);
        }
    }
}

TEST(Sysmem, DoubleFreeReportsOnceAndReleasesOnce)
{
    ConsoleCapture capture;
    t_ptr block = sysmem_newptr(32);
    ASSERT_NE(nullptr, block);
    sysmem_freeptr(block);
    EXPECT_EQ(0u, capture.debugTexts().size());
    sysmem_freeptr(block);  // the sanitizer build would abort on a second heap free
    EXPECT_EQ(1u, capture.debugCount(bad_ptr_text(block)));
    // The total is checked beside the exact text, so a second message of other wording would fail
    // as well.
    EXPECT_EQ(1u, capture.debugTexts().size());
}

TEST(Sysmem, ForeignPointersAreRefused)
{
    ConsoleCapture capture;
    char on_stack[64] = {};
    t_ptr block = sysmem_newptrclear(64);
    ASSERT_NE(nullptr, block);
    // Both pointers lie 32 bytes into zeroed memory, so the 16 bytes where a header would be are
    // still inside the test's own storage and hold no tag.
    void *const foreign[] = {on_stack + 32, block + 32};
    for (void *ptr : foreign) {
        sysmem_freeptr(ptr);
        EXPECT_EQ(1u, capture.debugCount(bad_ptr_text(ptr)));
    }
    sysmem_freeptr(nullptr);  // nothing, no message
    EXPECT_EQ(2u, capture.debugTexts().size());
    block[0] = 1;  // still ours: the refused frees released nothing
    sysmem_freeptr(block);
}

TEST(Sysmem, ResizeCopiesAndFrees)
{
    t_ptr grown = sysmem_resizeptr(nullptr, 10);  // null in: a fresh block
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(10u, sysmem_ptrsize(grown));
    std::memcpy(grown, "0123456789", 10);

    grown = sysmem_resizeptrclear(grown, 20);
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(0, std::memcmp(grown, "0123456789", 10));
    // Only bytes 10 to 19 are new and must be zero; the first ten were carried over from the old
    // block.
    for (int i = 10; i < 20; ++i) EXPECT_EQ(0, grown[i]) << i;

    t_ptr shrunk = sysmem_resizeptrclear(grown, 4);
    ASSERT_NE(nullptr, shrunk);
    EXPECT_EQ(4u, sysmem_ptrsize(shrunk));
    EXPECT_EQ(0, std::memcmp(shrunk, "0123", 4));

    ConsoleCapture capture;
    // The block is gone after this call, so there is no free at the end, and the empty capture
    // shows that it was not refused.
    EXPECT_EQ(nullptr, sysmem_resizeptr(shrunk, 0));  // frees the block
    EXPECT_TRUE(capture.debugTexts().empty());
}

TEST(Sysmem, CopyPtrAllowsOverlapSourceFirst)
{
    char text[] = "abcdef";
    // The source comes first, unlike memcpy, and the result is the destination. Copying "abcd"
    // onto index 2 gives "ababcd"; a plain forward byte copy would reread its own output and give
    // "ababab".
    EXPECT_EQ(text + 2, sysmem_copyptr(text, text + 2, 4));
    EXPECT_STREQ("ababcd", text);
}

// Reads the capacity straight from the handle's record, so it depends on the order and width of
// those three words. The handle must be live and not null.
t_ptr_size capacity_of(t_handle h)
{
    t_ptr_size words[3];
    std::memcpy(words, h, sizeof words);  // {data, length, capacity}
    return words[2];
}

TEST(SysmemHandle, GrowsByDoublingAndNeverShrinks)
{
    struct Case { t_ptr_size start; t_ptr_size resize_to; t_ptr_size capacity; };
    // Capacity is at least 16 and doubles until the size fits: from 16 to 100 it goes 32, 64, 128.
    // A handle started at 100 goes to 200, so the starting size is not rounded up to a power of
    // two.
    const Case cases[] = {
        {0, 0, 16}, {0, 16, 16}, {0, 17, 32}, {16, 100, 128}, {5, 1000, 1024}, {100, 101, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.resize_to));
        t_handle h = sysmem_newhandle(c.start);
        ASSERT_NE(nullptr, h);
        EXPECT_EQ(c.start, sysmem_handlesize(h));
        EXPECT_EQ(ZOL_ERR_NONE, sysmem_resizehandle(h, c.resize_to));
        EXPECT_EQ(c.resize_to, sysmem_handlesize(h));
        EXPECT_EQ(c.capacity, capacity_of(h));
        // In the first row this grows from 0 to 3 within the 16 bytes already there; in the others
        // it shrinks. Either way only the length changes.
        EXPECT_EQ(ZOL_ERR_NONE, sysmem_resizehandle(h, 3));
        EXPECT_EQ(3u, sysmem_handlesize(h));
        EXPECT_EQ(c.capacity, capacity_of(h));
        sysmem_freehandle(h);
    }
}

TEST(SysmemHandle, AppendKeepsDataThroughGrowth)
{
    t_handle h = sysmem_newhandle(0);
    ASSERT_NE(nullptr, h);
    const char seventeen[] = "ABCDEFGHIJKLMNOPQ";
    // 17 bytes are one more than the smallest capacity, which forces growth to 32. The later 3 and
    // 2 bytes bring the length to 22 and still fit.
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_ptrandhand(seventeen, h, 17));
    EXPECT_EQ(32u, capacity_of(h));
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_ptrandhand("xyz", h, 3));
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_ptrbeforehand("01", h, 2));
    ASSERT_EQ(22u, sysmem_handlesize(h));
    EXPECT_EQ(0, std::memcmp(*h, "01ABCDEFGHIJKLMNOPQxyz", 22));
    // The call returns the previous lock state, so clearing the flag also reads it.
    EXPECT_EQ(0, sysmem_lockhandle(h, 0));  // appends leave the handle unlocked
    sysmem_freehandle(h);
}

TEST(SysmemHandle, BadAppendsChangeNothing)
{
    t_handle h = sysmem_newhandle(4);
    ASSERT_NE(nullptr, h);
    std::memcpy(*h, "abcd", 4);
    struct Case { const char *name; const void *src; t_handle handle; t_ptr_size count; };
    const Case cases[] = {
        {"count 0", "x", h, 0}, {"null source", nullptr, h, 1}, {"null handle", "x", nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZOL_ERR_GENERIC, sysmem_ptrandhand(c.src, c.handle, c.count));
        EXPECT_EQ(ZOL_ERR_GENERIC, sysmem_ptrbeforehand(c.src, c.handle, c.count));
        // Checked after the null handle row too, although h is not passed there.
        EXPECT_EQ(4u, sysmem_handlesize(h));
        EXPECT_EQ(0, std::memcmp(*h, "abcd", 4));
    }
    sysmem_freehandle(h);
}

TEST(SysmemHandle, NullTerminateOnlyOnce)
{
    t_handle h = sysmem_newhandle(0);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_nullterminatehandle(h));  // empty: gains one 0 byte
    EXPECT_EQ(1u, sysmem_handlesize(h));
    sysmem_resizehandle(h, 0);
    sysmem_ptrandhand("abc", h, 3);
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_nullterminatehandle(h));
    EXPECT_EQ(4u, sysmem_handlesize(h));
    EXPECT_STREQ("abc", *h);
    // The last byte is already 0, so nothing is added and the size stays 4.
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_nullterminatehandle(h));
    EXPECT_EQ(4u, sysmem_handlesize(h));
    EXPECT_EQ(ZOL_ERR_GENERIC, sysmem_nullterminatehandle(nullptr));
    sysmem_freehandle(h);
}

TEST(SysmemHandle, StringAppendStaysOneString)
{
    t_handle h = sysmem_newhandle(0);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_strappendhandle("abc", h));
    EXPECT_EQ(4u, sysmem_handlesize(h));
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_strappendhandle("de", h));
    // The new text overwrites the old terminator: 3 + 2 characters and one 0 byte make 6, not 7.
    EXPECT_EQ(6u, sysmem_handlesize(h));
    EXPECT_STREQ("abcde", *h);

    sysmem_resizehandle(h, 0);
    sysmem_ptrandhand("xy", h, 2);  // no terminator yet: the text goes behind the data
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_strappendhandle("z", h));
    EXPECT_EQ(4u, sysmem_handlesize(h));
    EXPECT_STREQ("xyz", *h);
    EXPECT_EQ(ZOL_ERR_GENERIC, sysmem_strappendhandle("z", nullptr));
    sysmem_freehandle(h);
}

TEST(SysmemHandle, LockFlagIsRecordedOnly)
{
    t_handle h = sysmem_newhandleclear(8);
    ASSERT_NE(nullptr, h);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(0, (*h)[i]);
    EXPECT_EQ(0, sysmem_lockhandle(h, 1));
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_resizehandle(h, 500));  // a locked handle still moves
    // 128 is the earlier state of a locked handle, which shows that the flag survived the resize.
    EXPECT_EQ(128, sysmem_lockhandle(h, 0));
    EXPECT_EQ(0, sysmem_lockhandle(h, 0));
    EXPECT_EQ(0, sysmem_lockhandle(nullptr, 1));
    sysmem_freehandle(h);
}

TEST(SysmemHandle, FailedGrowthKeepsTheOldBytes)
{
    ConsoleCapture capture;
    t_handle h = sysmem_newhandle(4);
    std::memcpy(*h, "abc", 4);
    // This size is above the highest power of two that fits, so doubling from 16 cannot reach it,
    // and adding 16 bytes to it would wrap round to 7.
    EXPECT_EQ(ZOL_ERR_OUT_OF_MEMORY, sysmem_resizehandle(h, SIZE_MAX - 8));
    EXPECT_EQ(4u, sysmem_handlesize(h));
    EXPECT_STREQ("abc", *h);
    // The handle stays usable after the failure and can still grow.
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_resizehandle(h, 600));
    EXPECT_STREQ("abc", *h);
    sysmem_freehandle(h);
}

TEST(SysmemHandle, FreeChecksTheRecord)
{
    ConsoleCapture capture;
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_freehandle(nullptr));
    char not_a_handle[64] = {};
    t_handle fake = reinterpret_cast<t_handle>(not_a_handle + 32);
    // A refused handle still returns no error; only the message tells, and it is the one for a bad
    // pointer.
    EXPECT_EQ(ZOL_ERR_NONE, sysmem_freehandle(fake));
    EXPECT_EQ(1u, capture.debugCount(bad_ptr_text(fake)));
    EXPECT_EQ(0u, sysmem_handlesize(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, sysmem_resizehandle(nullptr, 4));
}

}  // namespace

}  // namespace sysmem_test
}  // namespace
