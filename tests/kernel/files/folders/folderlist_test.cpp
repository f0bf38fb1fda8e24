// SPDX-License-Identifier: GPL-3.0-or-later
/* Folder listings (order, dot-files, ".DS_Store", types, snapshots) and the item queries built
   on entries: existence, folders and bundles, empty folder trees and bundles split as files. */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/types/fileformat_internal.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace {
namespace folderlist_test {

namespace {

// The item part that path_frompathname splits off is dropped, so callers hand in plain folders,
// for which the id alone says everything. A failure is recorded without stopping the test, and
// path starts at 0 so that the returned id is defined even then.
int16_t folder_id(const std::string &name)
{
    int16_t path = 0;
    char item[ZOL_PATH_MAX];
    EXPECT_EQ(0, path_frompathname(name.c_str(), &path, item));
    return path;
}

struct Listed {
    std::string name;
    t_fourcc type;
};

// Drains a listing in the order it is handed out and closes it, so a caller can compare names and
// types by index. If the folder cannot be opened, the result is an empty vector and the caller's
// size check fails too.
std::vector<Listed> list(int16_t path, int16_t flags)
{
    std::vector<Listed> got;
    t_folderlist *listing = path_openfolder(path);
    EXPECT_NE(nullptr, listing);
    // ASSERT_NE needs a function returning void, so the null case is an EXPECT followed by this
    // return; without it the loop would run on a null listing.
    if (!listing) return got;
    char name[ZOL_PATH_MAX];
    // One variable serves all rounds: an entry whose type was not written would show up with the
    // type of the entry before it.
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, flags)) got.push_back({name, type});
    EXPECT_EQ(0, path_foldernextfile(listing, &type, name, flags));  // stays at the end
    path_closefolder(listing);
    return got;
}

// Lists one folder under both flag values. Just the type of "Plug.zxb" may differ between them;
// names, order and the other types must stay the same.
TEST(FolderList, SortedIgnoringCaseWithDotFiles)
{
    fileformat_init();
    TempFolder folder;
    folder.addFile("b.txt");
    folder.addFile("A.txt");
    folder.addFile(".DS_Store");
    folder.addFile(".gitignore");
    folder.addFile("C.TXT");
    folder.addFolder("sub");
    folder.addFolder("Plug.zxb");
    const t_fourcc folder_type = ZOL_FILETYPE_FOLDER;
    const t_fourcc bundle_type = ZOL_FOURCC('i', 'L', 'a', 'X');
    struct Case { int16_t flags; t_fourcc bundle; };
    const Case cases[] = {{0, bundle_type}, {ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER, folder_type}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<Listed> got = list(folder_id(folder.path()), c.flags);
        // Seven items were added and six are expected, ".DS_Store" being the one left out while
        // ".gitignore" stays. A plain byte comparison would put "C.TXT" (0x43) ahead of "b.txt"
        // (0x62), so this order holds only if case is ignored.
        const std::vector<std::string> want = {".gitignore", "A.txt", "b.txt", "C.TXT",
                                               "Plug.zxb", "sub"};
        // Must be an ASSERT: the loop and the fixed indexes below read got up to index 5.
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(want[i], got[i].name);
        EXPECT_EQ(ZOL_FILETYPE_TEXT, got[1].type);
        EXPECT_EQ(ZOL_FILETYPE_TEXT, got[3].type);  // suffixes ignore case
        EXPECT_EQ(c.bundle, got[4].type);
        EXPECT_EQ(folder_type, got[5].type);
    }
}

TEST(FolderList, SniffsContentOnlyWhenAsked)
{
    fileformat_init();
    TempFolder folder;
    // The name has no suffix, so a type can come from the content alone. The length 16 is needed
    // because of the zero bytes: without it the string would end after "RIFF" and 0x10, at 5
    // bytes.
    folder.addFile("sound", std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
    const t_fourcc wave = ZOL_FOURCC('W', 'A', 'V', 'E');
    struct Case { int16_t flags; t_fourcc type; };
    // Without the flag the file is still listed, with type 0 for "not known".
    const Case cases[] = {{0, 0}, {ZOL_FOLDERNEXT_SNIFF, wave}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<Listed> got = list(folder_id(folder.path()), c.flags);
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(c.type, got[0].type);
    }
}

TEST(FolderList, IsASnapshotAndRefusesWhatIsNoFolder)
{
    TempFolder folder;
    folder.addFile("a.txt");
    folder.addFile("b.txt");
    t_folderlist *listing = path_openfolder(folder_id(folder.path()));
    ASSERT_NE(nullptr, listing);
    // Both changes come after opening. "aa.txt" would sort between the two names but must not
    // appear, and "b.txt" must still be listed though it is gone from the disk, so a listed name
    // may no longer exist when it is used.
    folder.addFile("aa.txt");
    ASSERT_EQ(0, unlink(folder.at("b.txt").c_str()));
    char name[ZOL_PATH_MAX];
    // The loop below passes null for the type: a caller that wants names alone may leave it out.
    std::vector<std::string> got;
    while (path_foldernextfile(listing, nullptr, name, 0)) got.push_back(name);
    // The extra parentheses keep the macro from taking the comma inside the braces as one between
    // its arguments.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), got);
    path_closefolder(listing);

    // Closing before the end drops what is left.
    listing = path_openfolder(folder_id(folder.path()));
    ASSERT_NE(nullptr, listing);
    path_closefolder(listing);
    path_closefolder(nullptr);

    EXPECT_EQ(nullptr, path_openfolder(1));       // a collective's volume
    EXPECT_EQ(nullptr, path_openfolder(-32000));  // never registered
    // A null listing reads as one already at its end.
    EXPECT_EQ(0, path_foldernextfile(nullptr, nullptr, name, 0));
}

TEST(FolderList, ExistsAndIsFolder)
{
    fileformat_init();
    TempFolder folder;
    folder.addFolder("plain");
    folder.addFolder("Plug.zxb");
    folder.addFolder("Plug.zxb.old");
    folder.addFile("file.txt");
    const int16_t path = folder_id(folder.path());
    // The last two columns are path_isfolder with a third argument of 0 and of 1. With 1 a bundle
    // no longer counts as a folder: "Plug.zxb" gives 1, then 0, while "Plug.zxb.old" gives 1 both
    // times because the bundle suffix is not at its end.
    struct Case { const char *name; int16_t exists, folder, plain; };
    const Case cases[] = {
        {"plain", 1, 1, 1},         {"Plug.zxb", 1, 1, 0}, {"Plug.zxb.old", 1, 1, 1},
        {"file.txt", 1, 0, 0},      {"missing", 0, 0, 0},  {"", 1, 1, 1},  // the folder itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.exists, path_exists(path, c.name));
        EXPECT_EQ(c.folder, path_isfolder(path, c.name, 0));
        EXPECT_EQ(c.plain, path_isfolder(path, c.name, 1));
    }
    // With path 0 the name is a full pathname instead of an item of a folder.
    EXPECT_EQ(1, path_exists(0, folder.at("file.txt").c_str()));
    EXPECT_EQ(0, path_exists(0, folder.at("none.txt").c_str()));
}

// Dot-files are ignored at any depth, but a dot-folder is searched like the others: ".git/HEAD"
// makes the tree count as filled. The same goes for a file inside a bundle.
TEST(FolderList, FolderTreeEmptyOfAllButDotFiles)
{
    struct Case {
        const char *what;
        std::vector<std::string> folders, files;
        int16_t empty;
    };
    const Case cases[] = {
        {"nothing", {}, {}, 1},
        {"dot-files at every depth", {"a", "a/b", "a/b/c"},
         {".gitignore", "a/.gitignore", "a/b/c/.keep"}, 1},
        {"a file deep down", {"a", "a/b"}, {".gitignore", "a/b/readme"}, 0},
        {"a file in a bundle", {"Plug.zxb"}, {"Plug.zxb/module"}, 0},
        {"a file in a dot-folder", {".git"}, {".git/HEAD"}, 0},
        {"a file at the top", {}, {"x.txt"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since files left from an earlier one would count against
        // emptiness.
        TempFolder folder;
        for (const std::string &f : c.folders) folder.addFolder(f);
        for (const std::string &f : c.files) folder.addFile(f);
        EXPECT_EQ(c.empty, path_isfolderempty(folder_id(folder.path())));
    }
    // The answer 1 therefore does not prove that the folder exists.
    EXPECT_EQ(1, path_isfolderempty(-32000));  // cannot be listed
}

// "a/up" leads back to the top and "a/self" to "a" itself, so a walk that simply followed links
// would go round through a/up/a/up. The links themselves must not count as content either.
TEST(FolderList, EmptyCheckSurvivesLinkLoops)
{
    TempFolder folder;
    folder.addFolder("a");
    folder.addFile("a/.keep");
    ASSERT_EQ(0, symlink(folder.path().c_str(), folder.at("a/up").c_str()));
    ASSERT_EQ(0, symlink(folder.at("a").c_str(), folder.at("a/self").c_str()));
    EXPECT_EQ(1, path_isfolderempty(folder_id(folder.path())));
    // An ordinary file beside the links must still be found, so coping with loops may not mean
    // giving up on the folder.
    folder.addFile("a/real");
    EXPECT_EQ(0, path_isfolderempty(folder_id(folder.path())));
}

// A bundle splits into its parent's id and its own name, with or without a trailing slash. A plain
// folder splits into its own id and an empty name.
TEST(FolderList, BundleSplitsAsAFile)
{
    fileformat_init();
    TempFolder folder;
    folder.addFolder("Plug.zxb");
    folder.addFolder("Plug.zxb.old");
    const int16_t path = folder_id(folder.path());
    struct Case { std::string given; int16_t path; const char *name; };
    // Comparing ids works only because asking twice for the same folder gives the same id.
    const Case cases[] = {
        {folder.at("Plug.zxb"), path, "Plug.zxb"},
        {folder.at("Plug.zxb/"), path, "Plug.zxb"},
        {folder.at("Plug.zxb.old"), folder_id(folder.at("Plug.zxb.old")), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        int16_t got = 0;
        // Starts as "unset" so that the empty name expected for the plain folder must really have
        // been written.
        char name[ZOL_PATH_MAX] = "unset";
        ASSERT_EQ(0, path_splitfullpath(c.given.c_str(), &got, name));
        EXPECT_EQ(c.path, got);
        EXPECT_STREQ(c.name, name);
    }
}

}  // namespace

}  // namespace folderlist_test
}  // namespace
