// SPDX-License-Identifier: GPL-3.0-or-later
/* Items of a folder record by name: the folder's and a file's date and size, deleting a file
   and renaming an item, with the system's error number for what does not exist or is no file. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kernel/files/folders/pathrecord_files_internal.h"
#include "support/temp_folder.h"

namespace {
namespace pathrecord_files_test {

namespace {

// Starts from a zeroed record. A failed conversion is recorded as a test failure but the record is
// still returned, so later checks in the same test may fail as a consequence.
t_pathrecord record_of(const std::string &folder)
{
    t_pathrecord record{};
    EXPECT_EQ(0, pathrecord_fromsystemname(&record, folder.c_str()));
    return record;
}

}  // namespace

// A missing item gives -1 here, not an error number as the delete, rename, open and make-folder
// calls do.
TEST(PathrecordFiles, DatesAndSizes)
{
    TempFolder temp;
    temp.addFile("five.txt", "12345");
    temp.addFolder("inner");
    t_pathrecord folder = record_of(temp.path());
    uint64_t date = 0, size = 7;
    EXPECT_EQ(0, pathrecord_getmoddate(&folder, &date));
    EXPECT_NE(0u, date);

    // The dated column says whether the date must come back as something other than 0.
    struct Case { const char *name; int32_t result; bool dated; uint64_t size; };
    const Case cases[] = {
        {"five.txt", 0, true, 5},
        {"inner", 0, true, 0},
        {"missing.txt", -1, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both start at 1 in each round, so the zeros expected for "missing.txt" must have been
        // written by the failing call and cannot be left over from the row before.
        date = 1;
        size = 1;
        EXPECT_EQ(c.result, pathrecord_sizedate(&folder, c.name, &date, &size));
        EXPECT_EQ(c.dated, date != 0);
        // Just the size of "five.txt" is compared. The 0 in the row for "inner" is not checked,
        // since the size of a directory depends on the file system.
        if (c.result == 0 && std::string(c.name) == "five.txt") { EXPECT_EQ(c.size, size); }
        if (c.result != 0) { EXPECT_EQ(0u, size); }
    }
    // A null record fails in the same way, with the date at 0.
    EXPECT_EQ(-1, pathrecord_sizedate(nullptr, "five.txt", &date, &size));
    EXPECT_EQ(0u, date);
}

TEST(PathrecordFiles, DeleteAndRename)
{
    TempFolder temp;
    temp.addFile("old.txt", "x");
    temp.addFile("gone.txt", "y");
    temp.addFile("taken.txt", "z");
    temp.addFolder("inner");
    t_pathrecord folder = record_of(temp.path());

    struct Case { const char *what; int32_t result; };
    // The order matters: the first "gone.txt" deletes the file and the second finds nothing. "a/b"
    // gives EINVAL although there is no folder "a" either, so the name is judged before the disk
    // is asked.
    const Case deletes[] = {{"gone.txt", 0}, {"gone.txt", ENOENT}, {"inner", EISDIR},
                            {"a/b", EINVAL}, {"", EINVAL}};
    for (const Case &c : deletes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, pathrecord_deletefile(&folder, c.what));
    }
    EXPECT_FALSE(std::filesystem::exists(temp.at("gone.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(temp.at("inner")));

    // The renames build on one another: the "x" of "old.txt" moves to "new.txt" and then to
    // "taken.txt". Changing one step changes what the later ones find.
    EXPECT_EQ(0, pathrecord_renamefile(&folder, "old.txt", "new.txt"));
    EXPECT_EQ("x", file_contents(temp.at("new.txt")));
    EXPECT_FALSE(std::filesystem::exists(temp.at("old.txt")));
    EXPECT_EQ(ENOENT, pathrecord_renamefile(&folder, "old.txt", "other.txt"));
    // "taken.txt" held "z" until now; reading "x" from it afterwards shows that the target was
    // replaced without an error.
    EXPECT_EQ(0, pathrecord_renamefile(&folder, "new.txt", "taken.txt"));  // replaces it
    EXPECT_EQ("x", file_contents(temp.at("taken.txt")));
    // Renaming takes a folder, while deleting refused this same one with EISDIR.
    EXPECT_EQ(0, pathrecord_renamefile(&folder, "inner", "outer"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.at("outer")));
    // "taken.txt" exists at this point, so EINVAL can only be about the new name: an item may not
    // be moved out of its folder by a rename.
    EXPECT_EQ(EINVAL, pathrecord_renamefile(&folder, "taken.txt", "../escaped.txt"));
}

TEST(PathrecordFiles, OpenWithAndWithoutCreate)
{
    TempFolder temp;
    temp.addFile("kept.txt", "abc");
    t_pathrecord folder = record_of(temp.path());

    // Permission 1 is reading, 2 writing and 3 both. The rows share one folder, so what an earlier
    // row creates or changes is there for the later ones.
    struct Case { const char *name; int16_t permission; int16_t create; int32_t result; };
    const Case cases[] = {
        {"kept.txt", 1, 0, 0},       // reading
        {"kept.txt", 2, 0, 0},       // writing
        {"kept.txt", 3, 0, 0},       // both
        {"missing.txt", 1, 0, ENOENT},
        {"made.txt", 1, 1, 0},       // made by create
        {"kept.txt", 1, 1, 0},       // create keeps what is there
        {"a/b.txt", 1, 1, EINVAL},   // one name of this folder only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.permission) + " " +
                     std::to_string(c.create));
        // Starts at 99 so that the 0 expected after a failure must have been written by the call.
        t_ptr_int handle = 99;
        EXPECT_EQ(c.result, pathrecord_createfile(&folder, c.name, &handle, c.permission,
                                                  c.create));
        if (c.result != 0) {
            EXPECT_EQ(0, handle);
            continue;
        }
        // The handle is a plain system descriptor, used directly with fcntl and close below; 0 is
        // kept for "not open".
        ASSERT_GT(handle, 0);
        // F_GETFL also returns status flags such as O_APPEND; the mask leaves just the access
        // mode.
        const int mode = fcntl(static_cast<int>(handle), F_GETFL) & O_ACCMODE;
        // Create wins over the permission: "made.txt" asks for 1, reading, yet must be open for
        // both because create is 1. Without create, 2 gives O_WRONLY, 3 O_RDWR and 1 O_RDONLY.
        const int wanted = c.create ? O_RDWR
                           : c.permission == 2 ? O_WRONLY
                           : c.permission == 3 ? O_RDWR
                                               : O_RDONLY;
        EXPECT_EQ(wanted, mode);
        // The caller owns the descriptor and has to close it.
        close(static_cast<int>(handle));
    }
    // Still the 3 bytes of "abc" after being opened for writing and with create, so neither may
    // cut the file to nothing.
    EXPECT_EQ(3u, std::filesystem::file_size(temp.at("kept.txt")));
    EXPECT_TRUE(std::filesystem::exists(temp.at("made.txt")));
}

// The last argument chooses what happens to a folder that is already there: 0 keeps it with its
// content, 1 removes it and makes an empty one. Both return 0, so the result does not tell which
// happened.
TEST(PathrecordFiles, MakeAFolderKeepingOrReplacingOne)
{
    TempFolder temp;
    temp.addFolder("old");
    temp.addFile("old/inside.txt", "x");
    temp.addFile("plain.txt", "y");
    t_pathrecord folder = record_of(temp.path());
    t_pathrecord made{};

    EXPECT_EQ(0, pathrecord_createfolder(&folder, "new", &made, 0));
    // The record filled in carries the full name of the new folder, not just the item's name.
    EXPECT_EQ(temp.at("new"), made.name);
    EXPECT_NE(nullptr, made.key);
    EXPECT_EQ(0, made.id);  // not registered
    EXPECT_TRUE(std::filesystem::is_directory(temp.at("new")));

    EXPECT_EQ(0, pathrecord_createfolder(&folder, "old", &made, 0));
    EXPECT_TRUE(std::filesystem::exists(temp.at("old/inside.txt")));  // kept

    // With 1 the content is lost: "old/inside.txt", still there after the call above, is gone
    // after this one.
    EXPECT_EQ(0, pathrecord_createfolder(&folder, "old", &made, 1));
    EXPECT_TRUE(std::filesystem::is_directory(temp.at("old")));
    EXPECT_FALSE(std::filesystem::exists(temp.at("old/inside.txt")));  // made anew, empty

    // An ordinary file of that name is an error, unlike an existing folder, which counts as
    // success.
    EXPECT_EQ(EEXIST, pathrecord_createfolder(&folder, "plain.txt", &made, 0));
    EXPECT_EQ(EINVAL, pathrecord_createfolder(&folder, "../escape", &made, 0));
    // Looks beside the temporary folder, where the refused name would have led.
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "/../escape"));
}


TEST(PathrecordFiles, FullNamesJoinedAndTheParent)
{
    TempFolder temp;
    temp.addFile("here.txt", "x");
    temp.addFolder("inner");
    t_pathrecord folder = record_of(temp.path());
    char out[ZOL_PATH_MAX];

    ASSERT_EQ(0, pathrecord_tofullname(&folder, out));
    EXPECT_EQ(temp.path(), out);
    // With check 1 the item must exist, so "missing.txt" gives -1; with check 0 the name is joined
    // without that demand. An empty name stands for the folder itself and adds no slash.
    struct Case { const char *name; int32_t check; int32_t result; std::string full; };
    const Case cases[] = {
        {"", 1, 0, temp.path()},
        {"here.txt", 1, 0, temp.at("here.txt")},
        {"missing.txt", 1, -1, ""},
        {"missing.txt", 0, 0, temp.at("missing.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a name left by the row before cannot pass for this row's result.
        out[0] = '\0';
        EXPECT_EQ(c.result, path_joinname(&folder, c.name, out, c.check));
        if (c.result == 0) { EXPECT_EQ(c.full, out); }
    }

    t_pathrecord inner = record_of(temp.at("inner"));
    // Changes the record in place: "inner" becomes the temporary folder. Keep a copy if the child
    // is still needed.
    ASSERT_EQ(0, pathrecord_self_parent(&inner));
    EXPECT_EQ(temp.path(), inner.name);
    t_pathrecord root = record_of("/");
    // The root has no parent, so the call fails and leaves the record as it was. A loop climbing
    // upwards can stop on this -1.
    EXPECT_EQ(-1, pathrecord_self_parent(&root));
    EXPECT_STREQ("/", root.name);
}


TEST(PathrecordFiles, OpenIntoAFileRecord)
{
    TempFolder temp;
    temp.addFile("data.txt", "hello");
    t_pathrecord folder = record_of(temp.path());
    // A made-up pointer that must not be followed. It is not null, so finding null after the
    // failed open proves that the call reset it.
    t_sysfile *file = reinterpret_cast<t_sysfile *>(1);
    EXPECT_EQ(ENOENT, sysfile_openinrecord(&folder, "missing.txt", &file, 1, 0));
    EXPECT_EQ(nullptr, file);
    ASSERT_EQ(0, sysfile_openinrecord(&folder, "data.txt", &file, 1, 0));
    ASSERT_NE(nullptr, file);
    // Eight zeroed bytes for a read of five: the zero after them ends the text for EXPECT_STREQ,
    // as the file itself holds no terminator.
    char bytes[8] = {};
    // The wanted number of bytes is passed by address; 5 is the whole file.
    t_ptr_size count = 5;
    EXPECT_EQ(0, sysfile_read(file, &count, bytes));
    EXPECT_STREQ("hello", bytes);
    sysfile_close(file);
}

}  // namespace pathrecord_files_test
}  // namespace
