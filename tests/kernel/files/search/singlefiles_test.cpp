// SPDX-License-Identifier: GPL-3.0-or-later
/* Single files: files of unmanaged folders made findable through the fast cache and recorded,
   refused for folders the search path covers already, and forgotten again; the atom-list forms
   and folders added by name. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/database/userdb_singletons_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/search/pathslots_internal.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_string.h"
#include "support/path_ids.h"

namespace {
namespace singlefiles_test {

namespace {

class SingleFiles : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, pathcache_global());
        for (const char *folder : {"loose", "listed", "other"}) tree.addFolder(folder);
        tree.addFile("loose/zol_single_one.txt", "1");
        tree.addFile("loose/zol_single_two.txt", "2");
        tree.addFile("listed/zol_single_listed.txt", "3");
        path_addpath(id_of(tree.at("listed")), 0, 0);
    }
    void TearDown() override
    {
        path_removepath(id_of(tree.at("listed")));
        path_removepath(id_of(tree.at("loose")));
        path_removepath(id_of(tree.at("other")));
        pathslots_reset();
    }
    TempFolder tree;
};

TEST_F(SingleFiles, FileOfAnUnmanagedFolderIsAddedRecordedAndRemoved)
{
    std::string one = tree.at("loose/zol_single_one.txt");
    EXPECT_EQ(0, cached_in("zol_single_one.txt"));
    EXPECT_EQ(0, pathcache_addfile(one.c_str()));
    EXPECT_EQ(id_of(tree.at("loose")), cached_in("zol_single_one.txt"));
    EXPECT_EQ(1, userdb_singleton_exists(one.c_str()));
    // Only that file: its folder is not read.
    EXPECT_EQ(0, cached_in("zol_single_two.txt"));

    EXPECT_EQ(0, pathcache_removefile(one.c_str()));
    EXPECT_EQ(0, cached_in("zol_single_one.txt"));
    EXPECT_EQ(0, userdb_singleton_exists(one.c_str()));
    EXPECT_EQ(-1, pathcache_removefile(one.c_str()));  // nothing left to forget
}

TEST_F(SingleFiles, RefusedCases)
{
    std::string listed = tree.at("listed/zol_single_listed.txt");
    struct Case { std::string name; };
    const Case cases[] = {
        {listed},                                // its folder is cached: managed
        {tree.at("loose/missing.txt")},          // no such file
        {tree.at("gone/zol_single_one.txt")},    // no such folder
        {tree.at("loose")},                      // a folder, not a file
        {""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, pathcache_addfile(c.name.c_str()));
        EXPECT_EQ(0, userdb_singleton_exists(c.name.c_str()));
    }
    EXPECT_EQ(-1, pathcache_addfile(nullptr));

    // A file of a cached folder that was not added on its own stays.
    EXPECT_EQ(-1, pathcache_removefile(listed.c_str()));
    EXPECT_EQ(id_of(tree.at("listed")), cached_in("zol_single_listed.txt"));
    // A file of a folder the cache does not hold, never added: nothing to forget.
    EXPECT_EQ(-1, pathcache_removefile(tree.at("loose/zol_single_two.txt").c_str()));
    EXPECT_EQ(-1, pathcache_removefile(nullptr));
}

TEST_F(SingleFiles, AtomListsOfFilesAndFolders)
{
    t_string *text = string_new(tree.at("loose/zol_single_two.txt").c_str());
    ASSERT_NE(nullptr, text);
    std::vector<t_atom> atoms(4);
    atom_setsym(&atoms[0], gensym(tree.at("loose/zol_single_one.txt").c_str()));
    atom_setobj(&atoms[1], text);
    atom_setlong(&atoms[2], 7);
    atom_setsym(&atoms[3], gensym(tree.at("listed/zol_single_listed.txt").c_str()));
    EXPECT_EQ(2, path_addfiles(static_cast<int32_t>(atoms.size()), atoms.data()));
    EXPECT_NE(0, cached_in("zol_single_one.txt"));
    EXPECT_NE(0, cached_in("zol_single_two.txt"));
    path_removefiles(static_cast<int32_t>(atoms.size()), atoms.data());
    EXPECT_EQ(0, cached_in("zol_single_one.txt"));
    EXPECT_EQ(0, cached_in("zol_single_two.txt"));
    EXPECT_NE(0, cached_in("zol_single_listed.txt"));
    object_free(text);

    tree.addFolder("other/inner");
    std::vector<t_atom> folders(3);
    atom_setsym(&folders[0], gensym(tree.at("other").c_str()));
    atom_setsym(&folders[1], gensym(tree.at("listed").c_str()));  // managed already
    atom_setsym(&folders[2], gensym(tree.at("loose/zol_single_one.txt").c_str()));  // a file
    EXPECT_EQ(1, path_addfolders(static_cast<int32_t>(folders.size()), folders.data()));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), id_of(tree.at("other"))));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), id_of(tree.at("other/inner"))));
    t_symbol *path = nullptr;
    t_symbol *label = nullptr;
    ASSERT_EQ(0, pathslots_get(1, &path, &label, nullptr));
    EXPECT_EQ(tree.at("other"), path->s_name);
    EXPECT_STREQ("other", label->s_name);
}

}  // namespace

}  // namespace singlefiles_test
}  // namespace
