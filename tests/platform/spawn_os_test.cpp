// SPDX-License-Identifier: GPL-3.0-or-later
/* Starting a program: each argument arrives as it was given, shell characters and blanks
   included, and a program that does not exist is reported with the system's error. */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/spawn_os.h"
#include "support/temp_folder.h"

namespace {
namespace spawn_os_test {

namespace {

TEST(SpawnOs, ArgumentsArriveUnparsed)
{
    TempFolder folder;
    // A shell would run the substitution and split at the blank; touch makes one file.
    const std::string target = folder.at("a b $(touch x);'c'");
    const char *const argv[] = {"touch", target.c_str(), nullptr};
    ASSERT_EQ(0, os_spawn_detached("touch", argv));
    for (int i = 0; i < 500 && !std::filesystem::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(folder.at("x")));
    EXPECT_FALSE(std::filesystem::exists(folder.at("a")));
}

TEST(SpawnOs, MissingProgramsAndBadArgumentsAreRefused)
{
    const char *const argv[] = {"zol-no-such-program", nullptr};
    EXPECT_EQ(ENOENT, os_spawn_detached("zol-no-such-program", argv));
    const char *const empty[] = {nullptr};
    EXPECT_EQ(EINVAL, os_spawn_detached("touch", empty));
    EXPECT_EQ(EINVAL, os_spawn_detached(nullptr, argv));
}

}  // namespace

}  // namespace spawn_os_test
}  // namespace
