// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/files/path_internal.h"
#include "kernel/files/temp_folder.h"
#include "zol_path.h"

namespace {

// Checks the translation between full path names and the negative identifiers that stand for
// folders, in both directions, on a small folder tree made anew for each fixture test.
// path_frompathname splits a name into a folder identifier and an item name, and path_topathname
// and path_topotentialname join the two again. Below them, a record is filled from a system name,
// registered in the table for an identifier and found there again. Identifiers are compared with
// one another and never with fixed numbers, since their values depend on what was registered
// before.
int16_t folder_id(const std::string &fullname)
{
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, name) != 0) return 0;
    return name[0] ? 0 : path;
}

class Path : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        folder.addFile("notes.txt", "n");
        folder.addFile("Mixed.Case", "m");
        // sub and Sub are two folders only on a file system that tells letter case apart, and
        // several tests rely on having both.
        folder.addFolder("sub");
        folder.addFolder("Sub");
    }
    TempFolder folder;
};

TEST_F(Path, FoldersGetOneIdentifierEach)
{
    int16_t root = folder_id(folder.path());
    ASSERT_LT(root, 0);
    // Trailing slashes, however many, must not register the folder a second time.
    EXPECT_EQ(root, folder_id(folder.path() + "/"));
    EXPECT_EQ(root, folder_id(folder.path() + "///"));
    int16_t sub = folder_id(folder.at("sub"));
    int16_t upper = folder_id(folder.at("Sub"));
    EXPECT_LT(sub, 0);
    EXPECT_LT(upper, 0);
    EXPECT_NE(root, sub);
    EXPECT_NE(sub, upper);  // folder names are exact: letter case makes another folder
}

TEST_F(Path, FromPathNameSplitsFilesFromTheirFolder)
{
    struct Case { std::string fullname; int16_t result; bool in_root; const char *name; };
    const Case cases[] = {
        {folder.at("notes.txt"), 0, true, "notes.txt"},
        {folder.path(), 0, true, ""},
        {folder.at("sub/"), 0, false, ""},
        {folder.at("missing.txt"), -1, false, ""},
        {folder.at("NOTES.TXT"), -1, false, ""},  // a full name is exact
        {"relative/name.txt", -1, false, ""},
        {"C:/Users/a/x.txt", -1, false, ""},
        {"", -1, false, ""},
    };
    int16_t root = folder_id(folder.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fullname);
        int16_t path = 0;
        // The start value shows that the name is really written: for a folder it has to become
        // empty.
        char name[ZOL_PATH_MAX] = "unchanged";
        EXPECT_EQ(c.result, path_frompathname(c.fullname.c_str(), &path, name));
        if (c.result != 0) continue;
        EXPECT_STREQ(c.name, name);
        if (c.in_root) EXPECT_EQ(root, path);
        else EXPECT_NE(root, path);
    }
    // With no name and nowhere to write, the call must fail before it touches an output.
    EXPECT_EQ(-1, path_frompathname(nullptr, nullptr, nullptr));
}

// With check set to 1 the item must exist and comes back in its stored spelling; with 0 the folder
// and name are joined even if nothing is there.
TEST_F(Path, ToPathNameFindsItemsIgnoringCaseAfterTheExactName)
{
    int16_t root = folder_id(folder.path());
    struct Case { const char *name; int16_t check; int16_t result; std::string want; };
    const Case cases[] = {
        {"notes.txt", 1, 0, folder.at("notes.txt")},
        {"NOTES.txt", 1, 0, folder.at("notes.txt")},   // spelt as stored on disk
        {"mixed.case", 1, 0, folder.at("Mixed.Case")},
        {"sub", 1, 0, folder.at("sub")},               // the exact name wins
        {"SUB", 1, 0, folder.at("Sub")},               // else the first in byte order
        {"", 1, 0, folder.path()},                     // the folder itself
        {"missing.txt", 1, -1, ""},
        {"missing.txt", 0, 0, folder.at("missing.txt")},  // a potential name need not exist
        {"sub/../notes.txt", 1, 0, folder.at("sub/../notes.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Left unset on purpose of the miss row: a failed call must still write an empty string,
        // or the comparison below reads whatever the buffer held.
        char out[ZOL_PATH_MAX];
        EXPECT_EQ(c.result, path_topotentialname(root, c.name, out, c.check));
        EXPECT_EQ(c.want, std::string(out));
    }
}

TEST_F(Path, UnknownIdentifiersNameNothing)
{
    // Covers the three ways to miss: 0, positive numbers, and a negative number with no folder
    // behind it.
    const int16_t paths[] = {0, 1, 300, -32000};
    for (int16_t path : paths) {
        SCOPED_TRACE(path);
        char out[ZOL_PATH_MAX] = "unchanged";
        EXPECT_EQ(-1, path_topathname(path, "notes.txt", out));
        EXPECT_EQ(nullptr, path_indexlookup(path));
    }
    EXPECT_EQ(-1, path_topathname(folder_id(folder.path()), "notes.txt", nullptr));
}

TEST_F(Path, RecordsNeedAnExistingFolder)
{
    struct Case { std::string name; int32_t result; };
    const Case cases[] = {
        {folder.path(), 0},
        {folder.at("sub"), 0},
        {folder.at("notes.txt"), -1},
        {folder.at("nothing"), -1},
        {"sub", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts without values, so pathrecord_fromsystemname has to fill the name itself, with an
        // empty string when it fails.
        t_pathrecord record;
        EXPECT_EQ(c.result, pathrecord_fromsystemname(&record, c.name.c_str()));
        if (c.result == 0) {
            EXPECT_EQ(c.name, std::string(record.name));
            EXPECT_EQ(gensym(c.name.c_str()), record.key);
        } else {
            EXPECT_STREQ("", record.name);
        }
    }
}

TEST_F(Path, RegisteringTwiceGivesTheFirstIdentifier)
{
    t_pathrecord first;
    ASSERT_EQ(0, pathrecord_fromsystemname(&first, folder.at("sub").c_str()));
    int16_t id = pathtable_getid(&first);
    ASSERT_LT(id, 0);
    t_pathrecord again;
    // The trailing slash makes the text differ from the first record's, yet both must lead to one
    // table entry.
    ASSERT_EQ(0, pathrecord_fromsystemname(&again, (folder.at("sub") + "/").c_str()));
    EXPECT_EQ(id, pathtable_find(&again));
    // pathtable_find also writes the identifier it found into the record it was given.
    EXPECT_EQ(id, again.id);
    const t_pathrecord *stored = path_indexlookup(id);
    ASSERT_NE(nullptr, stored);
    EXPECT_STREQ(folder.at("sub").c_str(), stored->name);
    EXPECT_EQ(id, stored->id);
}

TEST(PathNormalizeName, ComposesOnlyNamesBeyondAscii)
{
    struct Case { const char *name; const char *want; };
    // The name is rewritten in place and can only get shorter in these rows: A with its two marks
    // takes five bytes and becomes one letter of two, and the decomposed cafe name goes from ten
    // bytes to nine.
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"cafe\xCC\x81.txt", "caf\xC3\xA9.txt"},      // e + combining acute becomes one letter
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},       // already composed
        {"A\xCC\x8A\xCC\x81", "\xC7\xBA"},            // two marks compose in order
        {"bad\xFF.txt", "bad\xFF.txt"},               // not UTF-8: left alone
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name);
        path_normalizename(name);
        EXPECT_STREQ(c.want, name);
    }
    // Null has no result to compare; the test passes if the call returns.
    path_normalizename(nullptr);
}

}  // namespace
