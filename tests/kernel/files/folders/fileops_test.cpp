// SPDX-License-Identifier: GPL-3.0-or-later
/* File and folder operations by path: copies that replace whole, saving over a longer file,
   making and replacing folders, copying folder trees (exclusions, link loops, a copy inside its
   own source), deleting trees only inside their folder, and dates and sizes. */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "kernel/files/io/path_sysfile_internal.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_string.h"

namespace {
namespace fileops_test {

namespace {

namespace fs = std::filesystem;

// Runs file and folder operations inside a temporary folder of each test's own. The operations
// address an item by a folder id and a name, so this helper turns real folder names into ids, both
// to set up calls and to check the ids that calls hand back; a name that can't be resolved is
// recorded as a failure. Where files are copied, moved or deleted, the outcome is read from the
// disk with std::filesystem or file_contents, not through the functions being tested. Steps within
// a test build on the files left by earlier steps, so their order matters.
int16_t folder_id(const std::string &name)
{
    int16_t path = 0;
    char item[ZOL_PATH_MAX];
    EXPECT_EQ(0, path_frompathname(name.c_str(), &path, item));
    return path;
}

TEST(FileOps, CopyMoveAndRename)
{
    TempFolder folder;
    folder.addFolder("to");
    folder.addFile("a.txt", "short");
    folder.addFile("to/b.txt", "a much longer old text");
    folder.addFolder("sub");
    const int16_t from = folder_id(folder.path());
    const int16_t to = folder_id(folder.at("to"));

    EXPECT_EQ(0, path_copyfile(from, "a.txt", to, "b.txt"));
    EXPECT_EQ("short", file_contents(folder.at("to/b.txt")));  // no stale bytes of the longer file
    EXPECT_EQ(0, path_copyfile(from, "a.txt", to, nullptr));  // nothing to do
    EXPECT_EQ(-1, path_copyfile(from, "missing", to, "x"));
    EXPECT_EQ(-1, path_copyfile(from, "sub", to, "x"));  // a folder is no file
    // Both failed copies aimed at this name, so a destination created before the source was
    // checked would show up here.
    EXPECT_FALSE(fs::exists(folder.at("to/x")));

    EXPECT_EQ(0, path_renamefile("a.txt", from, "c.txt"));
    EXPECT_FALSE(fs::exists(folder.at("a.txt")));
    EXPECT_EQ("short", file_contents(folder.at("c.txt")));
    // An empty new name makes the move do nothing and still report 0; c.txt has to stay for the
    // real move that follows.
    EXPECT_EQ(0, path_movefile(from, "c.txt", to, ""));
    EXPECT_TRUE(fs::exists(folder.at("c.txt")));
    EXPECT_EQ(0, path_movefile(from, "c.txt", to, "d.txt"));
    EXPECT_EQ("short", file_contents(folder.at("to/d.txt")));
    // The move before took c.txt away, so this one fails for want of a source.
    EXPECT_EQ(-1, path_movefile(from, "c.txt", to, "e.txt"));
    EXPECT_EQ(-1, path_renamefile("x", -32000, "y"));
}

TEST(FileOps, ReplacingALongerFileLeavesOnlyTheNewBytes)
{
    TempFolder folder;
    folder.addFile("doc", "the old document, much longer than the new one");
    const int16_t path = folder_id(folder.path());
    char tempname[ZOL_PATH_MAX];
    t_sysfile *f = nullptr;
    // A save goes through a second file in the same folder: its name comes back in tempname, the
    // new bytes are written to it, and once it is closed path_replacefile puts it in the place of
    // "doc".
    ASSERT_EQ(0, path_createtempsysfile("doc", path, tempname, &f));
    // Three bytes, without the terminating null, so the finished document must be exactly "new".
    t_ptr_size count = 3;
    ASSERT_EQ(0, sysfile_write(f, &count, "new"));
    sysfile_close(f);
    ASSERT_EQ(0, path_replacefile("doc", path, tempname, ZOL_FILETYPE_TEXT));
    EXPECT_EQ("new", file_contents(folder.at("doc")));
}

TEST(FileOps, CreateFolderKeepsOrReplaces)
{
    TempFolder folder;
    folder.addFolder("kept");
    folder.addFile("kept/inside", "x");
    folder.addFile("plainfile");
    const int16_t path = folder_id(folder.path());
    struct Case { const char *name; int32_t replace; int16_t result; bool inside_left; };
    // The rows run in order on the same folder: "kept" must first survive without the replace
    // flag, since the second row empties it. A file that has the name, an empty name and a missing
    // parent are refused; parents are not made on the way.
    const Case cases[] = {
        {"kept", 0, 0, true}, {"kept", 1, 0, false}, {"fresh", 0, 0, false},
        {"plainfile", 0, -1, false}, {"", 0, -1, false}, {"no/parent", 0, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.replace ? " replace" : ""));
        int16_t made = 0;
        EXPECT_EQ(c.result, path_createfolder_flags(path, c.name, &made, c.replace));
        if (c.result) continue;
        // The id handed back must be the one a look-up by full name gives for that folder.
        EXPECT_EQ(folder_id(folder.at(c.name)), made);
        EXPECT_EQ(c.inside_left, fs::exists(folder.at(std::string(c.name) + "/inside")));
    }
    int16_t made = 0;
    // The call without a flag accepts a folder that already exists, as replace 0 does.
    EXPECT_EQ(0, path_createfolder(path, "kept", &made));
}

TEST(FileOps, FolderCopies)
{
    TempFolder folder;
    folder.addFolder("src/deep");
    folder.addFolder("src/.git");
    folder.addFile("src/a.txt", "a");
    folder.addFile("src/skip.txt", "s");
    folder.addFile("src/deep/b.txt", "b");
    folder.addFile("src/deep/skip.txt", "s");
    folder.addFile("src/.git/HEAD", "h");
    folder.addFolder("dst/copy");
    folder.addFile("dst/copy/stale.txt", "old");
    const int16_t src = folder_id(folder.at("src"));
    const int16_t dst = folder_id(folder.at("dst"));

    int16_t made = 0;
    // The 0 asks for a flat copy: files directly in src are taken, while its subfolders, such as
    // "deep", are left out.
    ASSERT_EQ(0, path_copyfolder(src, dst, "copy", 0, &made));
    EXPECT_EQ(folder_id(folder.at("dst/copy")), made);
    EXPECT_FALSE(fs::exists(folder.at("dst/copy/stale.txt")));  // replaced, not merged
    EXPECT_EQ("a", file_contents(folder.at("dst/copy/a.txt")));
    EXPECT_FALSE(fs::exists(folder.at("dst/copy/deep")));

    // Exclusions may be symbols or string objects, so the list holds one of each. They are
    // compared with item names at every level reached here: "skip.txt" is left out of the top
    // folder and of "deep", and ".git" takes its contents with it.
    t_string *excluded_string = string_new(".git");
    t_atom excluded[2];
    atom_setsym(excluded, gensym("skip.txt"));
    atom_setobj(excluded + 1, excluded_string);
    folder.addFolder("dst/merged");
    folder.addFile("dst/merged/kept.txt", "k");
    // The 1 after &made asks for a merge, which is why kept.txt survives; the later call with 0 in
    // that place asks for a replacement.
    ASSERT_EQ(0, path_copytree(src, dst, "merged", 1, &made, 1, excluded, 2));
    // The second atom only points to the string, so the string has to live until the copy is done.
    object_free(excluded_string);
    EXPECT_EQ("k", file_contents(folder.at("dst/merged/kept.txt")));
    EXPECT_EQ("b", file_contents(folder.at("dst/merged/deep/b.txt")));
    EXPECT_FALSE(fs::exists(folder.at("dst/merged/skip.txt")));
    EXPECT_FALSE(fs::exists(folder.at("dst/merged/deep/skip.txt")));
    EXPECT_FALSE(fs::exists(folder.at("dst/merged/.git")));

    // A contents copy takes no exclusions, so .git and both skip.txt files come along.
    ASSERT_EQ(0, path_copyfoldercontents(src, dst, "all", &made));
    EXPECT_EQ("h", file_contents(folder.at("dst/all/.git/HEAD")));
    EXPECT_EQ("s", file_contents(folder.at("dst/all/deep/skip.txt")));

    // A recursive copy merges into an existing destination, as a contents copy does.
    folder.addFolder("dst/deepcopy");
    folder.addFile("dst/deepcopy/stale.txt", "old");
    ASSERT_EQ(0, path_copyfolder(src, dst, "deepcopy", 1, &made));
    EXPECT_EQ(folder_id(folder.at("dst/deepcopy")), made);
    EXPECT_EQ("old", file_contents(folder.at("dst/deepcopy/stale.txt")));
    EXPECT_EQ("b", file_contents(folder.at("dst/deepcopy/deep/b.txt")));

    // Replacing the destination would delete the source; a merge onto itself leaves it whole.
    EXPECT_EQ(-1, path_copytree(src, folder_id(folder.path()), "src", 1, &made, 0, excluded, 1));
    EXPECT_EQ(0, path_copyfolder(src, folder_id(folder.path()), "src", 1, &made));
    EXPECT_EQ("a", file_contents(folder.at("src/a.txt")));
    EXPECT_EQ("b", file_contents(folder.at("src/deep/b.txt")));
}

TEST(FileOps, ResourceFilesDoNotExist)
{
    TempFolder folder;
    folder.addFile("f.txt", "x");
    const int16_t path = folder_id(folder.path());
    // Serves only as a non-null marker: the null found after each failing call must have been
    // written by that call.
    t_sysfile *file = reinterpret_cast<t_sysfile *>(&folder);
    EXPECT_EQ(-1, path_openressysfile("f.txt", path, &file, 1));
    EXPECT_EQ(nullptr, file);
    file = reinterpret_cast<t_sysfile *>(&folder);
    EXPECT_EQ(-1, path_createressysfile("new.rsrc", path, 0, &file));
    EXPECT_EQ(nullptr, file);
    EXPECT_FALSE(fs::exists(folder.at("new.rsrc")));
    EXPECT_EQ(-1, path_openresfile("f.txt", path));
    EXPECT_EQ(-1, path_infoforopensysfile(nullptr, nullptr));
    // Here 0 is the answer "no" and not a success code.
    EXPECT_EQ(0, path_fileisresource("f.txt", path));
}

TEST(FileOps, TreeCopiesEndOnLoops)
{
    TempFolder folder;
    folder.addFolder("src/a");
    folder.addFile("src/a/file", "f");
    // The link leads from inside the tree back to its top. A copy that followed it without
    // noticing would go on through a/loop/a/loop and never end.
    ASSERT_EQ(0, symlink(folder.at("src").c_str(), folder.at("src/a/loop").c_str()));
    const int16_t src = folder_id(folder.at("src"));
    int16_t made = 0;
    ASSERT_EQ(0, path_copyfolder(src, folder_id(folder.path()), "copy", 1, &made));
    EXPECT_EQ("f", file_contents(folder.at("copy/a/file")));

    // A copy placed inside its own source is not copied into itself.
    ASSERT_EQ(0, path_copyfolder(src, src, "inner", 1, &made));
    EXPECT_EQ("f", file_contents(folder.at("src/inner/a/file")));
    EXPECT_FALSE(fs::exists(folder.at("src/inner/inner")));
}

TEST(FileOps, DeleteTreeStaysInsideItsFolder)
{
    TempFolder folder;
    folder.addFolder("base/sub/deeper");
    folder.addFile("base/sub/deeper/x", "x");
    folder.addFolder("outside/keep");
    folder.addFile("outside/keep/y", "y");
    ASSERT_EQ(0, symlink(folder.at("outside").c_str(), folder.at("base/link").c_str()));
    const int16_t base = folder_id(folder.at("base"));
    struct Case { const char *name; int16_t result; };
    // The rows try different ways out of base: straight up, up after first going down, through a
    // link whose name looks local, and by an absolute name. "." is refused too, so base can't be
    // deleted by naming it that way.
    const Case cases[] = {
        {"../outside", -1}, {"sub/../../outside", -1}, {"link/keep", -1},
        {"/tmp", -1},       {".", -1},                 {"missing", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, path_deletetree(base, c.name));
        EXPECT_TRUE(fs::exists(folder.at("outside/keep/y")));
        EXPECT_TRUE(fs::exists(folder.at("base/sub/deeper/x")));
    }
    EXPECT_EQ(0, path_deletetree(base, "link"));  // the link goes, not what it leads to
    EXPECT_TRUE(fs::exists(folder.at("outside/keep/y")));
    EXPECT_EQ(0, path_deletetree(base, "sub"));
    EXPECT_FALSE(fs::exists(folder.at("base/sub")));
    // A null name, unlike ".", does mean the folder itself. It comes last because it removes
    // everything the other calls need.
    EXPECT_EQ(0, path_deletetree(base, nullptr));
    EXPECT_FALSE(fs::exists(folder.at("base")));
}

TEST(FileOps, DatesAndSizes)
{
    TempFolder folder;
    folder.addFile("f.bin", std::string(1234, 'x'));
    const int16_t path = folder_id(folder.path());
    const uint64_t when = 2082844800ULL + 86400;  // 2 January 1970
    ASSERT_EQ(0, path_setfilemoddate("f.bin", path, when));
    // One second later than the file's date, so an answer that mixed up the file and its folder
    // would show.
    ASSERT_EQ(0, path_setfilemoddate("", path, when + 1));  // the folder itself

    uint64_t date = 0, size = 0;
    ASSERT_EQ(0, path_getfilemoddate("f.bin", path, &date));
    EXPECT_EQ(when, date);
    // Outputs that aren't wanted may be null; the others are still filled in.
    ASSERT_EQ(0, path_filesizedate("f.bin", path, nullptr, &date, nullptr, &size));
    EXPECT_EQ(when, date);
    EXPECT_EQ(1234u, size);
    ASSERT_EQ(0, path_getfilesize("f.bin", path, &size));
    EXPECT_EQ(1234u, size);
    ASSERT_EQ(0, path_getmoddate(path, &date));
    EXPECT_EQ(when + 1, date);
    ASSERT_EQ(0, path_getfilecreationdate("f.bin", path, &date));
    // The test never sets the creation date, so it can only ask for something later than the start
    // of 1970.
    EXPECT_GT(date, 2082844800ULL);

    // Non-zero starting values, so the zeros after the failing call prove that it cleared them.
    date = size = 9;
    EXPECT_EQ(-1, path_filesizedate("missing", path, nullptr, &date, nullptr, &size));
    EXPECT_EQ(0u, date);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(-1, path_setfilemoddate("missing", path, when));
    // With no information to set the call still checks the item: it succeeds for a file that
    // exists and fails for one that doesn't.
    EXPECT_EQ(0, path_setfileinfo("f.bin", path, nullptr));
    EXPECT_EQ(-1, path_setfileinfo("missing", path, nullptr));
}

}  // namespace

}  // namespace fileops_test
}  // namespace
