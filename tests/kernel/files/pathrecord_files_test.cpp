// SPDX-License-Identifier: GPL-3.0-or-later
/* Items of a folder record by name: the folder's and a file's date and size, deleting a file
   and renaming an item, with the system's error number for what does not exist or is no file. */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kernel/files/pathrecord_files_internal.h"
#include "support/temp_folder.h"

namespace {

// Makes one path record for a temporary folder and hands it, with a bare item name, to the calls
// under test. Date and size calls answer 0 or -1, while delete and rename answer 0 or an errno
// value. Steps within a test share the folder on disk, so their order matters: a later expectation
// often rests on what an earlier call removed or renamed.
t_pathrecord record_of(const std::string &folder)
{
    t_pathrecord record{};
    EXPECT_EQ(0, pathrecord_fromsystemname(&record, folder.c_str()));
    return record;
}

}  // namespace

TEST(PathrecordFiles, DatesAndSizes)
{
    TempFolder temp;
    temp.addFile("five.txt", "12345");
    temp.addFolder("inner");
    t_pathrecord folder = record_of(temp.path());
    uint64_t date = 0, size = 7;
    EXPECT_EQ(0, pathrecord_getmoddate(&folder, &date));
    EXPECT_NE(0u, date);

    struct Case { const char *name; int32_t result; bool dated; uint64_t size; };
    const Case cases[] = {
        {"five.txt", 0, true, 5},
        {"inner", 0, true, 0},
        {"missing.txt", -1, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set back to 1 for each row, so that a miss has to clear both to 0 and no value carries
        // over from the row before.
        date = 1;
        size = 1;
        EXPECT_EQ(c.result, pathrecord_sizedate(&folder, c.name, &date, &size));
        EXPECT_EQ(c.dated, date != 0);
        // Only the file's size is compared with the table; what a folder reports as its size is
        // left open.
        if (c.result == 0 && std::string(c.name) == "five.txt") { EXPECT_EQ(c.size, size); }
        if (c.result != 0) { EXPECT_EQ(0u, size); }
    }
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
    // The rows run in order: the first removes gone.txt, which is why the same name then gives
    // ENOENT. A name with a slash or an empty one is refused as invalid, so only an item directly
    // in the folder can be deleted.
    const Case deletes[] = {{"gone.txt", 0}, {"gone.txt", ENOENT}, {"inner", EISDIR},
                            {"a/b", EINVAL}, {"", EINVAL}};
    for (const Case &c : deletes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, pathrecord_deletefile(&folder, c.what));
    }
    EXPECT_FALSE(std::filesystem::exists(temp.at("gone.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(temp.at("inner")));

    EXPECT_EQ(0, pathrecord_renamefile(&folder, "old.txt", "new.txt"));
    // The contents show that the file itself was moved: x came from old.txt, and further down it
    // takes the place of the z in taken.txt.
    EXPECT_EQ("x", file_contents(temp.at("new.txt")));
    EXPECT_FALSE(std::filesystem::exists(temp.at("old.txt")));
    EXPECT_EQ(ENOENT, pathrecord_renamefile(&folder, "old.txt", "other.txt"));
    EXPECT_EQ(0, pathrecord_renamefile(&folder, "new.txt", "taken.txt"));  // replaces it
    EXPECT_EQ("x", file_contents(temp.at("taken.txt")));
    // Renaming accepts a folder, unlike deleting, which gave EISDIR for the same item.
    EXPECT_EQ(0, pathrecord_renamefile(&folder, "inner", "outer"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.at("outer")));
    // The new name must be a bare item name as well, so a rename cannot move the item out of its
    // folder.
    EXPECT_EQ(EINVAL, pathrecord_renamefile(&folder, "taken.txt", "../escaped.txt"));
}
