// SPDX-License-Identifier: GPL-3.0-or-later
/* Version texts: what parses and into which numbers and texts, the ordering of prerelease
   identifiers, versioncmp's answer from the second text's point of view, and how versions
   other files carry stand to the release. */
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "app/shell/version_internal.h"

namespace {
namespace version_test {

TEST(Version, ParseTable)
{
    struct Case {
        const char *text;
        int32_t result;
        int32_t major, minor, patch;
        const char *prerelease;  // null: none
        const char *metadata;
    };
    const std::string digits51(51, '7');
    const std::string digits50(50, '0');
    const std::string longest = "1.2.3-" + std::string(249, 'a');  // 255 bytes
    const std::string too_long = longest + "a";
    const Case cases[] = {
        {"1.2.3", 0, 1, 2, 3, nullptr, nullptr},
        {"1.2.3-beta+exp", 0, 1, 2, 3, "beta", "exp"},
        {"1.2.3+exp-1", 0, 1, 2, 3, nullptr, "exp-1"},  // metadata is cut first
        {"1.2.3-rc.1-x", 0, 1, 2, 3, "rc.1-x", nullptr},
        {"1..3", 0, 1, 0, 3, nullptr, nullptr},
        {"", 0, 0, 0, 0, nullptr, nullptr},
        {"7", 0, 7, 0, 0, nullptr, nullptr},
        {"1.2.3.4", 0, 1, 2, 3, nullptr, nullptr},
        {"1.2.3.4.x", 0, 1, 2, 3, nullptr, nullptr},  // the fifth part is not looked at
        {"1.0.0-", 0, 1, 0, 0, "", nullptr},
        {"99999999999.1", 0, INT32_MAX, 1, 0, nullptr, nullptr},
        {digits50.c_str(), 0, 0, 0, 0, nullptr, nullptr},
        {longest.c_str(), 0, 1, 2, 3, longest.c_str() + 6, nullptr},
        {digits51.c_str(), -1, 0, 0, 0, nullptr, nullptr},
        {too_long.c_str(), -1, 0, 0, 0, nullptr, nullptr},
        {"1.2.3.x", -1, 0, 0, 0, nullptr, nullptr},
        {"1.2x.3", -1, 0, 0, 0, nullptr, nullptr},
        {"1.0.0_x", -1, 0, 0, 0, nullptr, nullptr},
        {"1.0 .0", -1, 0, 0, 0, nullptr, nullptr},
        {"v1.0", -1, 0, 0, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_version_record version{};
        ASSERT_EQ(c.result, version_parse(c.text, &version));
        EXPECT_EQ(c.result == 0 ? 1 : 0, versioncanparse(c.text));
        if (c.result != 0) {
            EXPECT_EQ(nullptr, version.prerelease);
            EXPECT_EQ(nullptr, version.metadata);
            continue;
        }
        EXPECT_EQ(c.major, version.major);
        EXPECT_EQ(c.minor, version.minor);
        EXPECT_EQ(c.patch, version.patch);
        if (c.prerelease) {
            EXPECT_STREQ(c.prerelease, version.prerelease);
        } else {
            EXPECT_EQ(nullptr, version.prerelease);
        }
        if (c.metadata) {
            EXPECT_STREQ(c.metadata, version.metadata);
        } else {
            EXPECT_EQ(nullptr, version.metadata);
        }
        version_release(&version);
        EXPECT_EQ(nullptr, version.prerelease);
    }
    EXPECT_EQ(-1, version_parse(nullptr, nullptr));
    EXPECT_EQ(0, versioncanparse(nullptr));
}

TEST(Version, SemverCompareTable)
{
    struct Case { const char *x; const char *y; int32_t want; };
    const Case cases[] = {
        {nullptr, nullptr, 0}, {nullptr, "beta", 1}, {"beta", nullptr, -1},
        {"beta", "beta", 0}, {"beta.2", "beta.10", -1}, {"beta.10", "beta.2", 1},
        {"1", "alpha", -1}, {"alpha", "1", 1},                      // numbers rank below words
        {"alpha", "alphabet", -1}, {"alphabet", "alpha", 1},        // shorter ranks lower
        {"alpha", "beta", -1}, {"rc.1", "rc", 1}, {"rc", "rc.1", -1},
        {"1.10", "1.9", 1}, {"1.0", "1.0", 0}, {"1.", "1.0", 0},    // empty reads as 0
        {"007", "7", 0}, {"Beta", "beta", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.x ? c.x : "(null)") + " vs " + (c.y ? c.y : "(null)"));
        EXPECT_EQ(c.want, semver_compare(c.x, c.y));
    }
}

TEST(Version, VersioncmpTable)
{
    struct Case { const char *first; const char *second; int32_t want; };
    const Case cases[] = {
        {"1.2.3", "1.10.0", 1},
        {"1.10.0", "1.2.3", -1},
        {"1.0.0", "1.0.0-beta", -1},
        {"1.0.0-beta", "1.0.0", 1},
        {"1.0.0-beta.2", "1.0.0-beta.10", 1},
        {"1.0.0-beta.1", "1.0.0-alpha.1", -1},
        {"1.0.0-alpha.1", "1.0.0-beta.1", -1},   // another channel is never an upgrade
        {"1.0.0-beta.1", "2.0.0-alpha.1", -1},   // not even with higher numbers
        {"1.0.0-beta", "1.0.0-beta2", 1},
        {"1.0", "1.0.0", 0},
        {"1.0.0+build.1", "1.0.0+build.2", 0},   // metadata plays no part
        {"1.0.0", "1.0.0_x", 0},
        {"nonsense!", "1.0.0", 0},
        {"2", "10", 1},
        {"8.1.9", "8.1.10", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
        EXPECT_EQ(c.want, versioncmp(c.first, c.second));
    }
    EXPECT_EQ(0, versioncmp(nullptr, "1.0"));
}

}  // namespace version_test
}  // namespace

namespace {
namespace version_test {

// Documents and modules of the earlier numbering (5.0.0 to 8.1.10) rank below the release,
// except 8.1.10, which ranks as 0.1.0; every other version is compared as it reads.
TEST(Version, OtherVersionsAgainstTheRelease)
{
    int32_t r[3] = {-1, -1, -1};
    zol_releasenumbers(&r[0], &r[1], &r[2]);
    ASSERT_LT(r[0], 5);  // the rows are written for a release below the earlier numbering
    struct Case { int32_t major, minor, patch; int32_t want; };
    const Case cases[] = {
        {r[0], r[1], r[2], 0},
        {r[0], r[1], r[2] + 1, 1},
        {r[0], r[1] + 1, 0, 1},
        {r[0] + 1, 0, 0, 1},
        {0, 0, 0, -1},                                      // a module without a version
        {8, 1, 10, -versioncmp("0.1.0", zol_releaseversion())},
        {8, 1, 9, -1}, {7, 3, 6, -1}, {5, 0, 0, -1}, {6, 0, 3, -1},
        {8, 1, 11, 1}, {8, 2, 0, 1}, {9, 0, 0, 1},           // past the earlier numbering
        {4, 15, 15, r[0] == 4 && r[1] == 15 && r[2] == 15 ? 0 : 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + "." +
                     std::to_string(c.patch));
        EXPECT_EQ(c.want, zol_comparerelease(c.major, c.minor, c.patch));
    }
}

// One version: the banner names the release's numbers, and the word packs the same ones.
TEST(Version, BannerWordAndNumbersAgree)
{
    int32_t r[3] = {-1, -1, -1};
    zol_releasenumbers(&r[0], &r[1], &r[2]);
    const std::string numbers =
        std::to_string(r[0]) + "." + std::to_string(r[1]) + "." + std::to_string(r[2]);
    EXPECT_EQ(numbers, zol_releaseversion());
    char text[VERSION_STRING_MIN];
    zol_versionstring(text);
    EXPECT_EQ(0u, std::string(text).rfind("Version " + numbers + " (", 0)) << text;
    EXPECT_EQ(r[0] << 8 | r[1] << 4 | r[2], zol_releaseword());
}

TEST(Version, VersionStringNamesReleaseRevisionAndPlatform)
{
    char text[VERSION_STRING_MIN];
    std::memset(text, '#', sizeof text);
    zol_versionstring(text);
    EXPECT_TRUE(std::regex_match(text, std::regex(
        R"(Version [0-9]+\.[0-9]+\.[0-9]+ \([0-9a-f]{7}\) \(64-bit linux\))")))
        << text;
}

}  // namespace version_test
}  // namespace
