// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up folders: message files run in name order with "//" bound to the application
   receiver only while they run, "disabled" subfolders skipped (exact case), other subfolders
   run depth first, and the application's folder found along the search path. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/initfolder_internal.h"
#include "app/shell/receiver_internal.h"
#include "kernel/files/pathlist_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "kernel/files/temp_folder.h"
#include "kernel/object/method_cast.h"
#include "zol_path.h"

namespace {

std::vector<t_atom_long> heard;
std::vector<bool> receiver_bound;

void probe_hello(t_object *, t_atom_long value)
{
    heard.push_back(value);
    receiver_bound.push_back(gensym("//")->s_thing == zol_receiver());
}

// An object bound to a name of its own hears the files' messages.
class InitFolder : public testing::Test {
protected:
    void SetUp() override
    {
        static t_class *probe_class = [] {
            t_class *c = class_new("zol_initfolder_probe", nullptr, nullptr, sizeof(t_object),
                                   nullptr, ZOL_ARG_NOTHING);
            class_addmethod(c, as_method(probe_hello), "hello", ZOL_ARG_LONG, ZOL_ARG_NOTHING);
            class_register(gensym("nobox"), c);
            return c;
        }();
        probe = static_cast<t_object *>(object_alloc(probe_class));
        gensym("zol_initfolder_probe")->s_thing = probe;
        heard.clear();
        receiver_bound.clear();
    }
    void TearDown() override
    {
        gensym("zol_initfolder_probe")->s_thing = nullptr;
        object_free(probe);
    }
    t_object *probe = nullptr;
    TempFolder folder;
};

TEST_F(InitFolder, FilesRunInNameOrderAndDisabledFoldersAreSkipped)
{
    folder.addFolder("init/disabled");
    folder.addFolder("init/Disabled");
    folder.addFolder("init/sub/deeper");
    folder.addFile("init/b.txt", "zol_initfolder_probe hello 2;");
    folder.addFile("init/a.txt", "zol_initfolder_probe hello 1;\nzol_initfolder_probe hello 11;");
    folder.addFile("init/disabled/c.txt", "zol_initfolder_probe hello 3;");
    folder.addFile("init/Disabled/d.txt", "zol_initfolder_probe hello 4;");
    folder.addFile("init/sub/deeper/e.txt", "zol_initfolder_probe hello 5;");
    folder.addFile("init/notes.unknownsuffix", "zol_initfolder_probe hello 6;");

    t_symbol *slashes = gensym("//");
    t_object *before = slashes->s_thing;
    int16_t init = path_folderid(folder.at("init").c_str(), 0);
    ASSERT_NE(0, init);
    initfolder_run(init);
    // Byte order: "Disabled" < "a.txt" < "b.txt" < "disabled" < "sub".
    EXPECT_EQ((std::vector<t_atom_long>{4, 1, 11, 2, 5}), heard);
    EXPECT_EQ(std::vector<bool>(heard.size(), true), receiver_bound);
    EXPECT_EQ(before, slashes->s_thing);  // put back afterwards
}

TEST_F(InitFolder, TheApplicationFolderIsFoundAlongTheSearchPath)
{
    folder.addFolder("elsewhere/zolinitfoldertest");
    folder.addFile("elsewhere/zolinitfoldertest/run.txt", "zol_initfolder_probe hello 7;");
    EXPECT_EQ(0, initfolder_find("zolinitfoldertest"));
    int16_t found = path_folderid(folder.at("elsewhere/zolinitfoldertest").c_str(), 0);
    path_addpath(found, 0, 0);
    EXPECT_EQ(found, initfolder_find("zolinitfoldertest"));
    initfolder_runapplication("zolinitfoldertest");
    path_removepath(found);
    EXPECT_EQ((std::vector<t_atom_long>{7}), heard);
    initfolder_runapplication("zolinitfoldertest");  // off the search path: nothing runs
    EXPECT_EQ(1u, heard.size());
}

}  // namespace
