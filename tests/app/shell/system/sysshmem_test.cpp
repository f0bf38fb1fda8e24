// SPDX-License-Identifier: GPL-3.0-or-later
/* Named shared memory between a creator and an opener (in one process, which maps the block
   twice as a second process would): sizes, shared bytes, read-only maps, and bad names. */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "zol_sysshmem.h"

namespace {
namespace sysshmem_test {

// A name no other test program running at the same time uses.
std::string unique_name(const char *what)
{
    // The pid separates processes running at once, while the label must separate tests within one
    // process: a block left under a reused name would be attached to instead of made anew. The
    // result, such as "zol-test-4711-shared", holds no slash, because a name with one is refused.
    return "zol-test-" + std::to_string(getpid()) + "-" + what;
}

TEST(SysShmem, OpeningAMissingNameFails)
{
    // Starts as a non-null value, so the null check below passes only if the failed open itself
    // cleared the handle.
    t_sysshmem handle = reinterpret_cast<t_sysshmem>(1);
    EXPECT_EQ(ZOL_ERR_GENERIC, sysshmem_open(&handle, unique_name("missing").c_str(), 0));
    EXPECT_EQ(nullptr, handle);
}

TEST(SysShmem, CreatorAndOpenerShareTheBytes)
{
    const std::string name = unique_name("shared");
    t_sysshmem creator = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, sysshmem_alloc(&creator, name.c_str(), 100, 0));
    t_sysshmem opener = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, sysshmem_open(&opener, name.c_str(), 0));
    EXPECT_EQ(100u, sysshmem_getsize(creator));
    // The opener passes no size, so it reports the whole mapped page: with 4096-byte pages the
    // creator answers 100 and the opener 4096. The opener's size is therefore no measure of the
    // length that was asked for.
    EXPECT_EQ(static_cast<uint32_t>(sysconf(_SC_PAGESIZE)), sysshmem_getsize(opener));
    auto *written = static_cast<char *>(sysshmem_getptr(creator));
    auto *read = static_cast<char *>(sysshmem_getptr(opener));
    ASSERT_NE(nullptr, written);
    ASSERT_NE(nullptr, read);
    // Two addresses show two separate maps, so the bytes compared next travel through the shared
    // object and not through one common pointer.
    EXPECT_NE(written, read);
    std::strcpy(written, "hello");
    EXPECT_STREQ("hello", read);
    // With flags 0 the opener may write too. Index 10 lies past "hello" and its terminator, which
    // fill 0 to 5.
    read[10] = 'x';
    EXPECT_EQ('x', written[10]);
    EXPECT_EQ(ZOL_ERR_NONE, sysshmem_close(opener));
    EXPECT_EQ(ZOL_ERR_NONE, sysshmem_close(creator));
    // The creator's close removed the name.
    t_sysshmem again = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, sysshmem_open(&again, name.c_str(), 0));
}

TEST(SysShmem, CreatingAnExistingNameKeepsItsSizeAndBytes)
{
    const std::string name = unique_name("existing");
    t_sysshmem first = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, sysshmem_alloc(&first, name.c_str(), 100, 0));
    std::strcpy(static_cast<char *>(sysshmem_getptr(first)), "kept");
    // Smaller than, equal to and larger than the first size. An existing block answers 100 each
    // time; believing the 50000 would promise bytes beyond its single 4096-byte page.
    for (uint32_t size : {10u, 100u, 50000u}) {
        SCOPED_TRACE(size);
        t_sysshmem second = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, sysshmem_alloc(&second, name.c_str(), size, 0));
        EXPECT_EQ(100u, sysshmem_getsize(second));
        EXPECT_STREQ("kept", static_cast<char *>(sysshmem_getptr(second)));
        EXPECT_EQ(ZOL_ERR_NONE, sysshmem_close(second));  // not the creator: the name stays
    }
    // The name must still open after three closes by handles that did not create it. The creator
    // closes last, which removes the name for later runs.
    t_sysshmem opener = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, sysshmem_open(&opener, name.c_str(), 0));
    sysshmem_close(opener);
    sysshmem_close(first);
}

TEST(SysShmem, ReadOnlyFlagMapsForReadingOnly)
{
    const std::string name = unique_name("readonly");
    t_sysshmem creator = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, sysshmem_alloc(&creator, name.c_str(), 64, 0));
    std::strcpy(static_cast<char *>(sysshmem_getptr(creator)), "data");
    t_sysshmem reader = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, sysshmem_open(&reader, name.c_str(), ZOL_SYSSHMEM_READONLY));
    EXPECT_STREQ("data", static_cast<char *>(sysshmem_getptr(reader)));
    // A shared map of an object opened for reading can never be made writable.
    void *page = sysshmem_getptr(reader);
    // Asks for write access instead of trying a write, which would end the whole test program with
    // SIGSEGV.
    EXPECT_NE(0, mprotect(page, static_cast<size_t>(sysconf(_SC_PAGESIZE)),
                          PROT_READ | PROT_WRITE));
    sysshmem_close(reader);
    sysshmem_close(creator);
}

TEST(SysShmem, BadArguments)
{
    struct Case {
        const char *name;
        uint32_t size;
    };
    const Case cases[] = {
        {nullptr, 10}, {"", 10}, {"a/b", 10}, {"/lead", 10}, {"a/b", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        // Set again for every case, so each refusal has to clear the handle by itself.
        t_sysshmem handle = reinterpret_cast<t_sysshmem>(1);
        EXPECT_EQ(ZOL_ERR_GENERIC, sysshmem_alloc(&handle, c.name, c.size, 0));
        EXPECT_EQ(nullptr, handle);
    }
    // Name and size are acceptable here, so only the missing place for the handle can cause the
    // refusal. The calls after it take a null handle and answer with an error, null or 0.
    EXPECT_EQ(ZOL_ERR_GENERIC, sysshmem_alloc(nullptr, "x", 10, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, sysshmem_close(nullptr));
    EXPECT_EQ(nullptr, sysshmem_getptr(nullptr));
    EXPECT_EQ(0u, sysshmem_getsize(nullptr));
}

}  // namespace sysshmem_test
}  // namespace
