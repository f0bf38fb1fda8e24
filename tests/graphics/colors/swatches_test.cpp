// SPDX-License-Identifier: GPL-3.0-or-later
/* The swatch table: the built-in colours, swatch files read entry by entry (bad entries, short
   colours and a short or long array change only what they describe well), the older file name
   tried when the saved file is unreadable, the table written whole through a rename, and the
   quit step writing only after a change. Every test gets a preferences folder of its own. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "graphics/colors/swatches_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "zol_dictionary.h"
#include "zol_prefs.h"

namespace {
namespace swatches_test {

class Swatches : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        swatches_reset();
        ASSERT_EQ(0, preferences_path("", 1, &folder));
    }
    void TearDown() override
    {
        swatches_reset();
        TempHomeTest::TearDown();
    }
    // A swatch file whose entries are the given JSON texts.
    void addFile(const std::string &name, const std::string &entries)
    {
        home.addFile(name, "{\"swatches\": [" + entries + "]}");
    }
    int16_t folder = 0;
};

std::string entry(const std::string &colour)
{
    return "{\"color\": [" + colour + "]}";
}

TEST_F(Swatches, BuiltInTableAndItsEnds)
{
    EXPECT_EQ(0xFF000000u, swatches_get(0));
    EXPECT_EQ(0xFFFFFFFFu, swatches_get(1));
    EXPECT_EQ(0xFFF5707Au, swatches_get(52));  // 0.96 0.44 0.48
    EXPECT_EQ(0xFFBD2FC1u, swatches_get(55));
    EXPECT_EQ(0xFF000000u, swatches_get(56));
    EXPECT_EQ(0xFF000000u, swatches_get(-1));
    swatches_set(56, 0xFF123456u);
    swatches_set(-1, 0xFF123456u);
    EXPECT_EQ(0, swatches_changed());
    swatches_set(3, 0x80102030u);
    EXPECT_EQ(0x80102030u, swatches_get(3));
    EXPECT_EQ(1, swatches_changed());
}

TEST_F(Swatches, SixtyEntriesSetTheWholeTableAndNoMore)
{
    std::string entries;
    for (int i = 0; i < 60; ++i) {
        if (i) entries += ",";
        entries += entry("0, 0, " + std::to_string(i / 255.0) + ", 1");
    }
    addFile("many.zolswatches", entries);
    ASSERT_EQ(0, swatches_read("many.zolswatches", folder));
    for (int i = 0; i < SWATCHES_COUNT; ++i) EXPECT_EQ(0xFF000000u | uint32_t(i), swatches_get(i));
    EXPECT_EQ(0, swatches_changed());  // reading a file is no edit by itself
}

TEST_F(Swatches, OnlyWellDescribedEntriesChange)
{
    struct Case {
        const char *name;
        std::string entry;
        uint32_t want;  // swatch 0 afterwards; black is unchanged
    };
    const Case cases[] = {
        {"four numbers", entry("1, 0, 0, 1"), 0xFFFF0000u},
        {"more than four", entry("0, 1, 0, 1, 7"), 0xFF00FF00u},
        {"number texts", entry("\"0\", \"0\", \"1\", \"0.5\""), 0x800000FFu},
        {"three numbers", entry("1, 1, 1"), 0xFF000000u},
        {"a word", entry("1, \"red\", 1, 1"), 0xFF000000u},
        {"a string entry", "\"1 1 1 1\"", 0xFF000000u},
        {"a number entry", "5", 0xFF000000u},
        {"no colour", "{\"colour\": [1, 1, 1, 1]}", 0xFF000000u},
        {"colour of the wrong type", "{\"color\": {\"r\": 1}}", 0xFF000000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        swatches_reset();
        addFile("one.zolswatches", c.entry + "," + entry("0, 0, 1, 1"));
        ASSERT_EQ(0, swatches_read("one.zolswatches", folder));
        EXPECT_EQ(c.want, swatches_get(0));
        EXPECT_EQ(0xFF0000FFu, swatches_get(1));  // the good entry beside it
        EXPECT_EQ(0xFFDBDBDBu, swatches_get(2));  // beyond the file: built in
    }
}

TEST_F(Swatches, UnreadableFilesAnswerMinusOneAndChangeNothing)
{
    const char *const texts[] = {
        "", "not json", "[1, 2]", "{\"other\": 1}", "{\"swatches\": []}",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        home.addFile("bad.zolswatches", text);
        EXPECT_EQ(-1, swatches_read("bad.zolswatches", folder));
        EXPECT_EQ(0xFFFFFFFFu, swatches_get(1));
    }
    EXPECT_EQ(-1, swatches_read("missing.zolswatches", folder));
}

TEST_F(Swatches, EmptySavedFileFallsBackToTheOlderName)
{
    addFile("swatches.zolswatches", "");
    addFile("swatches.zolpref", entry("1, 0, 0, 1"));
    swatches_loadsaved();
    EXPECT_EQ(0xFFFF0000u, swatches_get(0));
    // Only the first call reads.
    addFile("swatches.zolswatches", entry("0, 1, 0, 1"));
    swatches_loadsaved();
    EXPECT_EQ(0xFFFF0000u, swatches_get(0));
}

TEST_F(Swatches, SavedFileIsPreferredOverTheOlderName)
{
    addFile("swatches.zolswatches", entry("0, 1, 0, 1"));
    addFile("swatches.zolpref", entry("1, 0, 0, 1"));
    swatches_loadsaved();
    EXPECT_EQ(0xFF00FF00u, swatches_get(0));
}

TEST_F(Swatches, QuitWritesOnlyAfterAChange)
{
    swatches_loadsaved();
    for (int i = 0; i < SWATCHES_COUNT; ++i) swatches_get(i);
    EXPECT_EQ(0, swatches_write());
    EXPECT_FALSE(std::filesystem::exists(home.at("swatches.zolswatches")));
    swatches_set(5, 0xFF112233u);
    EXPECT_EQ(1, swatches_write());
    ASSERT_TRUE(std::filesystem::exists(home.at("swatches.zolswatches")));
    // The whole table went out: read back into a fresh table, every swatch matches.
    uint32_t written[SWATCHES_COUNT];
    for (int i = 0; i < SWATCHES_COUNT; ++i) written[i] = swatches_get(i);
    swatches_reset();
    swatches_loadsaved();
    for (int i = 0; i < SWATCHES_COUNT; ++i) EXPECT_EQ(written[i], swatches_get(i)) << i;
    t_dictionary *d = nullptr;
    ASSERT_EQ(0, dictionary_read("swatches.zolswatches", folder, &d));
    int32_t count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(0, dictionary_getatoms(d, gensym("swatches"), &count, &atoms));
    EXPECT_EQ(SWATCHES_COUNT, count);
    object_free(d);
}

TEST_F(Swatches, WritingReplacesTheFileWholeThroughARename)
{
    home.addFile("mine.zolswatches", "old bytes");
    struct stat before {};
    ASSERT_EQ(0, stat(home.at("mine.zolswatches").c_str(), &before));
    ASSERT_EQ(ZOL_ERR_NONE, swatches_writefile("mine.zolswatches", folder));
    struct stat after {};
    ASSERT_EQ(0, stat(home.at("mine.zolswatches").c_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed over, not rewritten in place
    size_t files = 0;
    for (const auto &item : std::filesystem::directory_iterator(home.path()))
        files += item.is_regular_file();
    EXPECT_EQ(1u, files);  // no temporary left beside it
    EXPECT_EQ(0, swatches_read("mine.zolswatches", folder));
}

}  // namespace swatches_test
}  // namespace
