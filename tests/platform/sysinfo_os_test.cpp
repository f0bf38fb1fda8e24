// SPDX-License-Identifier: GPL-3.0-or-later
/* The distribution's name from an os-release file: quoted, unquoted, escaped and missing. */
#include <gtest/gtest.h>

#include "platform/sysinfo_os.h"
#include "support/temp_folder.h"

namespace {
namespace sysinfo_os_test {

namespace {

// Writes each row's text to one os-release file, reads the name back and compares. NAME is no
// fallback: "NAME=Only" gives an empty string, as do an empty file and a missing one. The second
// test ties this process's argument list to its executable.
TEST(SysInfoOs, DistributionName)
{
    struct Case {
        const char *contents;
        const char *want;
    };
    const Case cases[] = {
        {"NAME=\"X\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME=Plain\n", "Plain"},
        {"PRETTY_NAME='Single quoted'\n", "Single quoted"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"NAME=Only\n", ""},
        {"", ""},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        folder.addFile("os-release", c.contents);
        EXPECT_EQ(c.want, os_distributionname(folder.at("os-release").c_str()));
    }
    EXPECT_EQ("", os_distributionname(folder.at("missing").c_str()));
}

TEST(SysInfoOs, ArgumentsStartWithTheProgram)
{
    auto arguments = os_process_arguments();
    ASSERT_FALSE(arguments.empty());
    // Searching within the first argument lets it carry a directory, but renaming the executable
    // fails the test.
    EXPECT_NE(std::string::npos, arguments[0].find("zol_tests_platform"));
}

}  // namespace

}  // namespace sysinfo_os_test
}  // namespace
