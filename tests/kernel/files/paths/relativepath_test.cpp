// SPDX-License-Identifier: GPL-3.0-or-later
/* Names relative to a project folder, both ways, in a small tree: <tmp>/w/Proj (with media),
   <tmp>/w/Other and <tmp>/w/Proq. The temporary folder lies two levels below the root, which
   the walks above the base need. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/files/paths/relativepath.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace {
namespace relativepath_test {

// Builds the tree afresh for each test, so folders made by one test are not there for the next.
class RelativePath : public testing::Test {
protected:
    void SetUp() override
    {
        folder.addFolder("w/Proj/media");
        folder.addFolder("w/Other");
        // Differs from Proj only in its last letter, to catch a comparison by characters where
        // whole components are needed.
        folder.addFolder("w/Proq");
        folder.addFile("w/Proj/media/a.wav", "x");
        folder.addFile("w/Other/a.wav", "x");
        folder.addFile("w/Proq/a.wav", "x");
        base = id_of(folder.at("w/Proj"));
        // Every test resolves against this id, so SetUp() stops when the project folder has none.
        ASSERT_NE(0, base);
    }
    // Only joins names and does not look at the disk, so it also serves for files that do not
    // exist.
    std::string full(const std::string &relative) { return folder.at(relative); }

    TempFolder folder;
    int16_t base = 0;
};

TEST_F(RelativePath, TargetsAreNamedFromTheBaseFolder)
{
    struct Case {
        std::string target;
        const char *want;
        int16_t result;
    };
    // The shared leading components are dropped and each one left in the base becomes "..". From
    // w/Proj to w/Other/a.wav the common part ends at w, giving "../Other/a.wav". The base itself
    // is ".", with or without a trailing slash. When nothing can be shared, the result is -1 but
    // the target is still copied out.
    const Case cases[] = {
        {full("w/Proj/media/a.wav"), "./media/a.wav", 0},
        {full("w/Proj/media"), "./media", 0},
        {full("w/Other/a.wav"), "../Other/a.wav", 0},
        {full("w/Proj"), ".", 0},
        {full("w/Proj/"), ".", 0},
        {full("w/Proq/a.wav"), "../Proq/a.wav", 0},  // one letter apart: nothing in common
        {full("w/Proj/new.txt"), "./new.txt", 0},     // need not exist
        {full("w"), "..", 0},
        {"C:/Work/x.wav", "C:/Work/x.wav", -1},        // another drive: a copy
        {"", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // Filled beforehand, so the failing rows also prove that the call wrote the destination.
        char out[ZOL_PATH_MAX] = "untouched";
        EXPECT_EQ(c.result, project_relativepathname(base, c.target.c_str(), out));
        EXPECT_STREQ(c.want, out);
    }
}

TEST_F(RelativePath, ABaseOutsideThePathTableFails)
{
    char out[ZOL_PATH_MAX] = "untouched";
    // An id with no folder behind it fails and empties the destination, unlike the target on
    // another drive, which is copied.
    EXPECT_EQ(-1, project_relativepathname(-32000, full("w/Proj/media/a.wav").c_str(), out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(-1, project_relativepathname(base, nullptr, out));
    EXPECT_EQ(-1, project_relativepathname(base, "x", nullptr));
}

TEST_F(RelativePath, NamesResolveToTheirFolderAndFile)
{
    struct Case {
        const char *name;
        std::string folder;  // full name of the answer's folder
        const char *file;
        int16_t result;
    };
    const std::string root_name = "/";
    const std::string tmp = std::filesystem::path(folder.path()).parent_path().string();
    // If the whole name is an existing folder, it is the answer and the file part is empty.
    // Otherwise the last component is the file, which need not exist, but its folder must:
    // "./new.txt" succeeds and "nothere/a.wav" fails. In "sub/../../Other/a.wav" the missing "sub"
    // does no harm, because the ".." after it cancels it before the disk matters.
    const Case cases[] = {
        {"./media/a.wav", full("w/Proj/media"), "a.wav", 0},
        {"media/a.wav", full("w/Proj/media"), "a.wav", 0},
        {"media", full("w/Proj/media"), "", 0},
        {".", full("w/Proj"), "", 0},
        {"..", full("w"), "", 0},
        {"../Other/a.wav", full("w/Other"), "a.wav", 0},
        {"../Proq/a.wav", full("w/Proq"), "a.wav", 0},
        {"./new.txt", full("w/Proj"), "new.txt", 0},
        {"media\\a.wav", full("w/Proj/media"), "a.wav", 0},
        // ".." in the middle goes up from the folder before it, not from the base.
        {"media/../media/a.wav", full("w/Proj/media"), "a.wav", 0},
        {"sub/../../Other/a.wav", full("w/Other"), "a.wav", 0},
        {"./media/./a.wav", full("w/Proj/media"), "a.wav", 0},
        {"nothere/a.wav", "", "", -1},
        {"", "", "", -1},
        {"a:b", "", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char out[ZOL_PATH_MAX] = "untouched";
        // 99 is a marker: on failure the call must set the id to 0, not merely leave it alone.
        int16_t path = 99;
        EXPECT_EQ(c.result, project_resolverelativepath(base, c.name, out, &path, 0));
        if (c.result != 0) {
            EXPECT_EQ(0, path);
            continue;
        }
        // Folders are compared by id, so the test does not depend on how the answer's name is
        // spelled.
        EXPECT_EQ(id_of(c.folder), path);
        EXPECT_STREQ(c.file, out);
    }
}

TEST_F(RelativePath, GoingUpStopsAtTheTopOfTheVolume)
{
    // The temporary folder's own folder (w's parent) is two levels below the root.
    const int16_t two_below = id_of(folder.path());
    const std::filesystem::path tmp(folder.path());
    // The rows below count steps from a folder exactly two levels deep. A temporary folder placed
    // elsewhere would shift which row fails, so the test stops here.
    ASSERT_EQ(3, std::distance(tmp.begin(), tmp.end()));  // "/", its parent, itself
    struct Case {
        const char *name;
        int16_t result;
    };
    // Two steps up reach "/". A third still answers "/", and a fourth fails.
    const Case cases[] = {{"../../x", 0}, {"../../../x", 0}, {"../../../../x", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char out[ZOL_PATH_MAX] = "";
        int16_t path = 0;
        EXPECT_EQ(c.result, project_resolverelativepath(two_below, c.name, out, &path, 0));
        if (c.result != 0) continue;
        char answer[ZOL_PATH_MAX] = "";
        // The id is turned back into a name to show that the climb ended at the root.
        ASSERT_EQ(0, path_topathname(path, "", answer));
        EXPECT_STREQ("/", answer);
        EXPECT_STREQ("x", out);
    }
}

TEST_F(RelativePath, MissingFoldersAreMadeOnlyWhenAsked)
{
    char out[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    EXPECT_EQ(-1, project_resolverelativepath(base, "sub/new", out, &path, 0));
    // The failed call must not leave a part of the path behind.
    EXPECT_FALSE(std::filesystem::exists(full("w/Proj/sub")));
    // With the last argument set to 1, both "sub" and "new" are made. The last component becomes a
    // folder too, so the id is that of "sub/new" and the file part is empty.
    EXPECT_EQ(0, project_resolverelativepath(base, "sub/new", out, &path, 1));
    EXPECT_TRUE(std::filesystem::is_directory(full("w/Proj/sub/new")));
    EXPECT_EQ(id_of(full("w/Proj/sub/new")), path);
    EXPECT_STREQ("", out);
}

TEST(RelativeName, IsToldFromAnAbsoluteOne)
{
    struct Case {
        const char *name;
        int32_t relative;
    };
    // Bare names such as "media" count as relative here, while path_nameisrelative() wants a
    // leading colon or dot. A leading slash, backslash or drive makes a name absolute; empty and
    // null names are not relative either.
    const Case cases[] = {{"./a", 1}, {"a/b", 1},  {"media", 1}, {"../x", 1}, {".", 1},
                          {"/a", 0},  {"C:/a", 0}, {"C:\\a", 0}, {"\\a", 0},  {"", 0},
                          {nullptr, 0}};
    for (const Case &c : cases) {
        // The trace text needs a real string, so the null row gets a label of its own.
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(c.relative, path_isrelativename(c.name) ? 1 : 0);
    }
}

}  // namespace relativepath_test
}  // namespace
