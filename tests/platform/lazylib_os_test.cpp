// SPDX-License-Identifier: GPL-3.0-or-later
/* Libraries opened on first use: every stand-in leads to its library's function, a call through
   one reaches the real function, and a library's start-up hook runs once, before the first call
   goes on, and may call its own library. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/lazylib_os.h"

namespace {
namespace lazylib_os_test {

namespace {

int32_t find(const char *name)
{
    for (int32_t i = 0; i < os_lazylib_count(); ++i)
        if (std::strcmp(os_lazylib_function(i, nullptr), name) == 0) return i;
    return -1;
}

using Crc32 = unsigned long (*)(unsigned long, const unsigned char *, unsigned);

unsigned long crc_of(const char *text)
{
    auto crc32 = reinterpret_cast<Crc32>(os_lazylib_address(find("crc32")));
    return crc32(0, reinterpret_cast<const unsigned char *>(text),
                 static_cast<unsigned>(std::strlen(text)));
}

TEST(LazylibOs, EveryStandInFindsItsFunction)
{
    if (os_lazylib_count() == 0) GTEST_SKIP() << "the libraries are linked in this build";
    for (int32_t i = 0; i < os_lazylib_count(); ++i) {
        const char *library = nullptr;
        const char *function = os_lazylib_function(i, &library);
        ASSERT_NE(nullptr, function);
        SCOPED_TRACE(std::string(library) + " " + function);
        EXPECT_NE(nullptr, os_lazylib_address(i));
        EXPECT_EQ(1, os_lazylib_isopen(library));
    }
    EXPECT_EQ(nullptr, os_lazylib_function(os_lazylib_count(), nullptr));
    EXPECT_EQ(nullptr, os_lazylib_address(os_lazylib_count()));
    EXPECT_EQ(nullptr, os_lazylib_address(-1));
}

TEST(LazylibOs, CallsReachTheLibrary)
{
    if (os_lazylib_count() == 0) GTEST_SKIP() << "the libraries are linked in this build";
    EXPECT_EQ(0x352441c2ul, crc_of("abc"));
    EXPECT_EQ(0ul, crc_of(""));
}

// Through the stand-in itself, as the runtime calls it: no other test here calls this function,
// so in a fresh test program the call binds it on the way.
TEST(LazylibOs, StandInsBindOnTheWayAndLeadToTheFunction)
{
    int32_t index = find("utf8proc_encode_char");
    if (index < 0) GTEST_SKIP() << "the libraries are linked in this build";
    using Encode = int64_t (*)(int32_t, uint8_t *);
    auto encode = reinterpret_cast<Encode>(os_lazylib_standin(index));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        uint8_t bytes[4] = {};
        ASSERT_EQ(3, encode(0x20AC, bytes));
        EXPECT_EQ(0xE2, bytes[0]);
        EXPECT_EQ(0x82, bytes[1]);
        EXPECT_EQ(0xAC, bytes[2]);
        EXPECT_EQ(1, os_lazylib_isopen("libutf8proc.so.2"));
    }
}

int hook_runs = 0;
unsigned long hook_crc = 0;

void crc_hook()
{
    ++hook_runs;
    hook_crc = crc_of("abc");  // the library's own calls work inside its hook
}

TEST(LazylibOs, HookRunsOnceAndMayCallItsLibrary)
{
    if (os_lazylib_count() == 0) GTEST_SKIP() << "the libraries are linked in this build";
    hook_runs = 0;
    hook_crc = 0;
    bool open = os_lazylib_isopen("libz.so.1") != 0;
    ASSERT_EQ(ZOL_ERR_NONE, os_lazylib_onopen("libz.so.1", crc_hook));
    EXPECT_EQ(open ? 1 : 0, hook_runs);  // at once when another test opened it already
    crc_of("x");
    EXPECT_EQ(1, hook_runs);
    crc_of("y");
    EXPECT_EQ(1, hook_runs);
    EXPECT_EQ(0x352441c2ul, hook_crc);
}

TEST(LazylibOs, UnknownLibrariesAreRefused)
{
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, os_lazylib_onopen("libnothing.so.1", crc_hook));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, os_lazylib_onopen(nullptr, crc_hook));
    EXPECT_EQ(0, os_lazylib_isopen("libnothing.so.1"));
    EXPECT_EQ(0, os_lazylib_isopen(nullptr));
}

}  // namespace

}  // namespace lazylib_os_test
}  // namespace
