// SPDX-License-Identifier: GPL-3.0-or-later
/* Making archives with the zip class: one file under its own name, a folder's tree under the
   folder's name, and the failures that leave no archive claimed as written. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/zolzlib_internal.h"
#include "support/temp_folder.h"
#include "zol_atomarray.h"
#include "zol_object.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace zolzlib_test {

// Each test gets its own zip object and temporary folder. Archives are written through made() and
// listed through entries(), both by messages to the same object.
class Zip : public testing::Test {
protected:
    void SetUp() override
    {
        // The class has to be registered before object_new can find it by name.
        zolzlib_initclass();
        zlib = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")));
        // A fatal failure here makes GoogleTest skip the test body, so no message is sent to a
        // null object.
        ASSERT_NE(nullptr, zlib);
    }
    void TearDown() override { object_free(zlib); }
    // Returns the entry names sorted, so expected lists must be in sorted order too. A null list
    // gives an empty vector, the same as an archive without entries.
    std::vector<std::string> entries(const std::string &archive)
    {
        std::vector<std::string> names;
        auto *list = static_cast<t_atomarray *>(
            object_method(zlib, gensym("getfilelist"), archive.c_str()));
        if (!list) return names;
        t_atom_long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(list, &count, &atoms);
        for (t_atom_long i = 0; i < count; ++i)
            names.push_back(string_getptr(static_cast<t_string *>(atom_getobj(atoms + i))));
        // The string objects are freed only after their text is copied into names, and before the
        // list whose atoms point to them.
        for (t_atom_long i = 0; i < count; ++i) object_free(atom_getobj(atoms + i));
        object_free(list);
        std::sort(names.begin(), names.end());
        return names;
    }
    // A null result from the method means success; anything else counts as failure.
    bool made(const char *selector, const std::string &from, const std::string &to)
    {
        return object_method(zlib, gensym(selector), from.c_str(), to.c_str()) == nullptr;
    }

    TempFolder folder;
    t_object *zlib = nullptr;
};

TEST_F(Zip, OneFileUnderItsOwnName)
{
    folder.addFile("Dev_1.azod", "device bytes");
    const std::string archive = folder.at("Dev_1.azod.zip");
    ASSERT_TRUE(made("zip", folder.at("Dev_1.azod"), archive));
    EXPECT_EQ((std::vector<std::string>{"Dev_1.azod"}), entries(archive));
    char *data = nullptr;
    t_ptr_size length = 0;
    ASSERT_EQ(nullptr, object_method(zlib, gensym("getfiledata"), archive.c_str(), "Dev_1.azod",
                                     &data, &length));
    // Building the string from length compares exactly the bytes returned, with no reliance on a
    // terminating zero.
    EXPECT_EQ("device bytes", std::string(data, length));
    sysmem_freeptr(data);
}

TEST_F(Zip, AFolderUnderTheFoldersName)
{
    folder.addFolder("Song/patchers");
    folder.addFile("Song/Song.zolproj", "{}");
    folder.addFile("Song/patchers/main.zolpat", "{}");
    // The archive lies beside Song, not inside it, so it cannot become one of its own entries.
    const std::string archive = folder.at("Song_1.zolzip");
    ASSERT_TRUE(made("zolzip", folder.at("Song"), archive));
    // Folders have entries of their own, ending in a slash. "Song/Song.zolproj" precedes
    // "Song/patchers/" because capitals sort before small letters.
    EXPECT_EQ((std::vector<std::string>{"Song/", "Song/Song.zolproj", "Song/patchers/",
                                        "Song/patchers/main.zolpat"}),
              entries(archive));
}

TEST_F(Zip, WhatCannotBeArchivedIsAFailure)
{
    folder.addFolder("plain");
    EXPECT_FALSE(made("zip", folder.at("absent.azod"), folder.at("a.zip")));
    EXPECT_FALSE(made("zip", folder.at("plain"), folder.at("b.zip"))) << "a folder is no file";
    folder.addFile("c.txt", "c");
    // Here the source is good and the destination's folder does not exist, so the failure comes
    // from the writing side.
    EXPECT_FALSE(made("zip", folder.at("c.txt"), folder.at("missing/c.zip")));
    EXPECT_FALSE(std::filesystem::exists(folder.at("a.zip")));
    EXPECT_FALSE(std::filesystem::exists(folder.at("b.zip")));
}

}  // namespace zolzlib_test
}  // namespace
