// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/pathlist_internal.h"
#include "kernel/files/temp_folder.h"
#include "support/console_capture.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Looks names up in two temporary folders that are put on the search path for each test, and
// checks which folder, type and spelling come back. The name buffer is both input and output: a
// hit rewrites it to the stored spelling without its folder, a miss leaves it as it was, and the
// result is 0 or 1 accordingly. A folder must first be turned into an identifier through
// path_frompathname before pathlist_search_add can take it. The search path is shared by the whole
// process, so the tests take off again what they put on.
constexpr t_fourcc module = ZOL_FILETYPE_MODULE;
constexpr t_fourcc json = ZOL_FILETYPE_JSON;
constexpr t_fourcc text = ZOL_FILETYPE_TEXT;

// Gives 0 both for a name that cannot be resolved and for one that names a file, since
// path_frompathname leaves the item name empty only for a folder. Folder identifiers are negative,
// so a caller tells success by a value below 0.
int16_t folder_id(const std::string &fullname)
{
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, name) != 0 || name[0]) return 0;
    return path;
}

// Two folders on the search path, first and second, taken off again after each test.
class LocateFile : public testing::Test {
protected:
    void SetUp() override
    {
        first.addFile("alpha.txt", "1");
        first.addFile("Gamma.ZolPat", "{}");
        // These two are separate files only where the file system tells letter case apart; the
        // rows for case.txt and CASE.TXT depend on having both.
        first.addFile("case.txt");
        first.addFile("Case.txt");
        first.addFile("noext");
        second.addFile("alpha.txt", "2");
        second.addFile("beta.zxt64");
        second.addFile("beta.zolpat");
        second.addFolder("sub");
        second.addFile("sub/inner.txt");
        // Stored with the accented letter as one character, bytes C3 A9; the normalising test asks
        // for it in the two-character form.
        second.addFile("caf\xC3\xA9.txt");
        first_path = folder_id(first.path());
        second_path = folder_id(second.path());
        // Stops here if a folder got no identifier, because pathlist_search_add refuses 0.
        ASSERT_LT(first_path, 0);
        ASSERT_LT(second_path, 0);
        ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(first_path));
        ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(second_path));
    }
    void TearDown() override
    {
        // The results are not checked: a test may have taken the folders off itself, and a second
        // removal gives an error.
        pathlist_search_remove(first_path);
        pathlist_search_remove(second_path);
    }
    // The folders are members, so they are destroyed only after TearDown has taken their
    // identifiers off the search path.
    TempFolder first;
    TempFolder second;
    int16_t first_path = 0;
    int16_t second_path = 0;
};

TEST_F(LocateFile, FindsAlongTheSearchPath)
{
    enum Where { none, in_first, in_second };
    struct Case {
        const char *name;
        std::vector<t_fourcc> types;
        Where where;
        t_fourcc type;
        const char *found_as;
    };
    const Case cases[] = {
        {"alpha.txt", {}, in_first, text, "alpha.txt"},          // the first folder wins
        {"alpha.txt", {text}, in_first, text, "alpha.txt"},
        {"alpha.txt", {json}, none, 0, nullptr},                // no file of that type
        {"beta", {module}, in_second, module, "beta.zxt64"},     // found with the type's suffix
        {"beta", {json, module}, in_second, json, "beta.zolpat"},  // in the order of the types
        {"beta", {json}, in_second, json, "beta.zolpat"},
        {"beta", {text}, none, 0, nullptr},
        {"beta.zxt64", {json}, none, 0, nullptr},               // has a suffix: none is added
        {"BETA.ZXT64", {module}, in_second, module, "beta.zxt64"},  // letter case ignored
        {"gamma.zolpat", {json}, in_first, json, "Gamma.ZolPat"},
        {"GAMMA", {module, json}, in_first, json, "Gamma.ZolPat"},
        {"case.txt", {}, in_first, text, "case.txt"},            // the exact name first
        {"CASE.TXT", {}, in_first, text, "Case.txt"},            // then the first in byte order
        {"noext", {}, in_first, 0, "noext"},
        {"noext", {text}, none, 0, nullptr},
        {"sub", {}, in_second, ZOL_FILETYPE_FOLDER, "sub"},
        {"sub/inner.txt", {}, none, 0, nullptr},                 // folders in a name: not searched
        {"C:/alpha.txt", {}, none, 0, nullptr},
        {"missing", {module, json}, none, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name);
        // Both outputs start at 1, which no row expects, so a hit that fails to write them is
        // noticed. The row for noext expects type 0, and a start at 0 would hide a missing write.
        int16_t path = 1;
        t_fourcc type = 1;
        // An empty type list is passed with count 0 and accepts a file of any type, even one whose
        // type is 0.
        int16_t result = locatefile_search(name, &path, &type, c.types.data(),
                                           static_cast<int16_t>(c.types.size()), 0);
        if (c.where == none) {
            EXPECT_EQ(1, result);
            EXPECT_STREQ(c.name, name);  // given back as it was
            continue;
        }
        ASSERT_EQ(0, result);
        EXPECT_EQ(c.where == in_first ? first_path : second_path, path);
        EXPECT_EQ(c.type, type);
        EXPECT_STREQ(c.found_as, name);
    }
}

TEST_F(LocateFile, FullNamesAreTakenAsTheyAre)
{
    struct Case {
        std::string name;
        std::vector<t_fourcc> types;
        int16_t result;
        const char *found_as;
    };
    // A full name skips the search path, which is why the file in the subfolder is found here
    // though a search by name misses it. Two limits remain: the type list still has to match, and
    // letter case must be exact, so BETA.ZXT64 fails here while the same bare name succeeds in a
    // search.
    const Case cases[] = {
        {second.at("sub/inner.txt"), {}, 0, "inner.txt"},
        {second.at("beta.zxt64"), {module}, 0, "beta.zxt64"},
        {second.at("beta.zxt64"), {json}, 1, nullptr},
        {second.at("BETA.ZXT64"), {}, 1, nullptr},
        {second.at("nothing.txt"), {}, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name.c_str());
        int16_t path = 0;
        t_fourcc type = 0;
        EXPECT_EQ(c.result, locatefile_search(name, &path, &type, c.types.data(),
                                              static_cast<int16_t>(c.types.size()), 0));
        if (c.result != 0) {
            EXPECT_EQ(c.name, std::string(name));
            continue;
        }
        EXPECT_STREQ(c.found_as, name);
        char fullname[ZOL_PATH_MAX];
        // Joins the identifier and the item name again, which must give the very name that was
        // asked for.
        ASSERT_EQ(0, path_topathname(path, name, fullname));
        EXPECT_EQ(c.name, std::string(fullname));
    }
}

TEST_F(LocateFile, ExtendedNormalisesTheName)
{
    char name[ZOL_PATH_MAX] = "cafe\xCC\x81.txt";  // decomposed; stored composed
    int16_t path = 0;
    t_fourcc type = 0;
    ASSERT_EQ(0, locatefile_extended(name, &path, &type, &text, 1));
    EXPECT_EQ(second_path, path);
    EXPECT_STREQ("caf\xC3\xA9.txt", name);
}

TEST_F(LocateFile, CollectiveOnlySearchesNoFolder)
{
    // The capture has to exist before the lookup, as the message is posted during the call.
    ConsoleCapture console;
    char name[ZOL_PATH_MAX] = "alpha.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    EXPECT_EQ(1, locatefile_search(name, &path, &type, nullptr, 0, ZOL_LOCATE_COLLECTIVE_ONLY));
    auto lines = console.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("alpha.txt: no such file in collective", lines[0].text);
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
}

TEST_F(LocateFile, FolderTakenOffTheSearchPathIsNotSearched)
{
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_remove(first_path));
    char name[ZOL_PATH_MAX] = "alpha.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    // With the first folder gone, the second one's alpha.txt is no longer hidden behind it.
    ASSERT_EQ(0, locatefile_search(name, &path, &type, nullptr, 0, 0));
    EXPECT_EQ(second_path, path);
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_remove(second_path));
    // The same buffer can be used again: the hit above wrote back alpha.txt, so this miss is due
    // to the emptied search path alone.
    EXPECT_EQ(1, locatefile_search(name, &path, &type, nullptr, 0, 0));
}

TEST_F(LocateFile, BadArgumentsFindNothing)
{
    int16_t path = 0;
    t_fourcc type = 0;
    char empty[ZOL_PATH_MAX] = "";
    EXPECT_EQ(1, locatefile_search(nullptr, &path, &type, nullptr, 0, 0));
    EXPECT_EQ(1, locatefile_search(empty, &path, &type, nullptr, 0, 0));
    char name[ZOL_PATH_MAX] = "alpha.txt";
    EXPECT_EQ(0, locatefile_search(name, nullptr, nullptr, nullptr, 0, 0));  // outputs optional
}

TEST(SearchPath, KeepsEachFolderOnceInOrder)
{
    // Start-up put the application's own folders there first.
    auto listed = [] {
        std::vector<int16_t> order;
        // Starting from 0 asks for the first folder; each call then replaces the identifier with
        // the one after it, until a result other than 0 ends the loop.
        for (int16_t path = 0; pathlist_search_next(&path) == 0;) order.push_back(path);
        return order;
    };
    // Taken before anything is added, so that the test needs no knowledge of how many folders
    // start-up put there.
    const std::vector<int16_t> startup = listed();
    TempFolder a;
    TempFolder b;
    int16_t first = folder_id(a.path());
    int16_t second = folder_id(b.path());
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(first));
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(second));
    EXPECT_EQ(ZOL_ERR_DUPLICATE, pathlist_search_add(first));
    // Neither 0 nor a positive number can name a folder on the list, so both are refused as
    // invalid rather than as duplicates.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, pathlist_search_add(0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, pathlist_search_add(5));

    std::vector<int16_t> want = startup;
    want.insert(want.end(), {first, second});
    EXPECT_EQ(want, listed());
    // An identifier that is not on the list has no successor, so the walk gives -1 instead of
    // starting over.
    int16_t unknown = -32000;
    EXPECT_EQ(-1, pathlist_search_next(&unknown));

    EXPECT_EQ(ZOL_ERR_NONE, pathlist_search_remove(first));
    EXPECT_EQ(ZOL_ERR_GENERIC, pathlist_search_remove(first));
    EXPECT_EQ(ZOL_ERR_NONE, pathlist_search_remove(second));
    EXPECT_EQ(startup, listed());
}

}  // namespace
