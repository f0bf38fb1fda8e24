// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up folders: message files run in listing order through the document loader with the
   ten placeholders and "//" bound to the application receiver only while they run; "disabled"
   subfolders skipped (exact case), others run depth first; modules loaded and their errors
   posted while the rest still runs; the support folder's "init" shadowing the application
   folder's; package folders run without their subfolders, and not at all in safe mode. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "app/shell/loading/initfolder_internal.h"
#include "app/shell/system/keystate_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "support/application_folder.h"
#include "support/box_classes_freed.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace initfolder_test {

std::vector<t_atom_long> heard;
std::vector<bool> receiver_bound;
std::vector<std::string> words;

void probe_hello(t_object *, t_atom_long value)
{
    heard.push_back(value);
    receiver_bound.push_back(gensym("//")->s_thing == zol_receiver());
}

void probe_word(t_object *, t_symbol *s, int16_t ac, t_atom *av)
{
    (void)s;
    words.push_back(ac > 0 && av[0].a_type == atomtype_sym ? av[0].a_w.w_sym->s_name : "?");
}

// The loader evaluates a message file only when its first word is "zol"; this line is
// harmless and leaves mirroring as tests expect it.
std::string messages(const std::string &lines)
{
    return "zol setmirrortoconsole 0;\n" + lines;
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
            class_addmethod(c, as_method(probe_word), "word", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
            class_register(gensym("nobox"), c);
            return c;
        }();
        probe = static_cast<t_object *>(object_alloc(probe_class));
        gensym("zol_initfolder_probe")->s_thing = probe;
        heard.clear();
        receiver_bound.clear();
        words.clear();
    }
    void TearDown() override
    {
        gensym("zol_initfolder_probe")->s_thing = nullptr;
        object_free(probe);
        console_setmirror(0);
    }
    int16_t folder_id(const std::string &relative) const
    {
        return path_folderid(folder.at(relative).c_str(), 0);
    }
    t_object *probe = nullptr;
    TempFolder folder;
};

TEST_F(InitFolder, FilesRunInListingOrderAndOnlyLowerCaseDisabledIsSkipped)
{
    folder.addFolder("init/disabled");
    folder.addFolder("init/Disabled");
    folder.addFolder("init/sub/deeper");
    folder.addFile("init/b.txt", messages("zol_initfolder_probe hello 2;"));
    folder.addFile("init/a.txt",
                   messages("zol_initfolder_probe hello 1;\nzol_initfolder_probe hello 11;"));
    folder.addFile("init/disabled/c.txt", messages("zol_initfolder_probe hello 3;"));
    folder.addFile("init/Disabled/d.txt", messages("zol_initfolder_probe hello 4;"));
    folder.addFile("init/sub/deeper/e.txt", messages("zol_initfolder_probe hello 5;"));
    folder.addFile("init/sub/f.txt", messages("zol_initfolder_probe hello 6;"));
    folder.addFile("init/notes.unknownsuffix", messages("zol_initfolder_probe hello 7;"));

    t_symbol *slashes = gensym("//");
    t_object *before = slashes->s_thing;
    int16_t init = folder_id("init");
    ASSERT_NE(0, init);
    initfolder_run(init);
    // Listing order ignores letter case; subfolders run depth first where they are listed.
    EXPECT_EQ((std::vector<t_atom_long>{1, 11, 2, 4, 5, 6}), heard);
    EXPECT_EQ(std::vector<bool>(heard.size(), true), receiver_bound);
    EXPECT_EQ(before, slashes->s_thing);
}

// "#0" to "#9" are handed in as the file's arguments, so they stand for themselves.
TEST_F(InitFolder, PlaceholdersStandForThemselves)
{
    folder.addFile("p.txt", messages("zol_initfolder_probe word #0;\n"
                                     "zol_initfolder_probe word #9;"));
    initfolder_run(path_folderid(folder.path().c_str(), 0));
    EXPECT_EQ((std::vector<std::string>{"#0", "#9"}), words);
}

TEST_F(InitFolder, AnInitLineTurnsConsoleMirroringOn)
{
    folder.addFolder("init");
    folder.addFile("init/mirror.txt", "zol setmirrortoconsole 1;");
    ASSERT_EQ(0, console_getmirror());
    initfolder_run(folder_id("init"));
    EXPECT_EQ(1, console_getmirror());
    ConsoleCapture capture;
    post("mirrored once");
    EXPECT_EQ(1u, capture.debugCount("mirrored once\n"));
}

// A module that fails and a text the loader cannot read are reported; the entries after them
// still run.
TEST_F(InitFolder, ModulesLoadAndFailuresAreReportedWhileTheRunGoesOn)
{
    namespace fs = std::filesystem;
    folder.addFolder("extensions");
    const std::string modules = ZOL_TEST_MODULE_DIR;
    fs::copy_file(modules + "/zol_loadtest_broken.zxt64",
                  folder.at("extensions/a_broken.zxt64"));
    fs::copy_file(modules + "/zol_props_none.zxt64", folder.at("extensions/b_props.zxt64"));
    folder.addFile("extensions/c.txt", "zol \"unclosed;");
    folder.addFile("extensions/d.txt", messages("zol_initfolder_probe hello 9;"));
    BoxClassesFreed freed{"b_props", "zol_props_none"};
    ASSERT_EQ(nullptr, class_findbyname(gensym("box"), gensym("zol_props_none")));

    ConsoleCapture capture;
    initfolder_run(folder_id("extensions"));
    EXPECT_NE(nullptr, class_findbyname(gensym("box"), gensym("zol_props_none")));
    size_t invalid = 0;
    for (const CapturedLine &line : capture.lines()) {
        if (line.kind == 1 && line.text.find("invalid external a_broken") == 0) ++invalid;
    }
    EXPECT_EQ(1u, invalid);
    EXPECT_EQ((std::vector<t_atom_long>{9}), heard);
}

TEST_F(InitFolder, SupportFolderInitShadowsTheApplicationFolders)
{
    folder.addFolder("resources/init");
    folder.addFolder("init");
    folder.addFile("resources/init/a.txt", messages("zol_initfolder_probe hello 1;"));
    folder.addFile("init/b.txt", messages("zol_initfolder_probe hello 2;"));
    AsApplicationFolder application(path_folderid(folder.path().c_str(), 0));
    ASSERT_EQ(folder_id("resources"), path_getsupportpath());

    EXPECT_EQ(folder_id("resources/init"), initfolder_find("init"));
    initfolder_runapplication("init");
    EXPECT_EQ((std::vector<t_atom_long>{1}), heard);

    std::filesystem::remove_all(folder.at("resources/init"));
    heard.clear();
    initfolder_runapplication("init");
    EXPECT_EQ((std::vector<t_atom_long>{2}), heard);
}

TEST_F(InitFolder, TheApplicationFolderIsFoundAlongTheSearchPath)
{
    folder.addFolder("elsewhere/zolinitfoldertest");
    folder.addFile("elsewhere/zolinitfoldertest/run.txt",
                   messages("zol_initfolder_probe hello 7;"));
    EXPECT_EQ(0, initfolder_find("zolinitfoldertest"));
    int16_t found = folder_id("elsewhere/zolinitfoldertest");
    path_addpath(found, 0, 0);
    EXPECT_EQ(found, initfolder_find("zolinitfoldertest"));
    initfolder_runapplication("zolinitfoldertest");
    path_removepath(found);
    EXPECT_EQ((std::vector<t_atom_long>{7}), heard);
    initfolder_runapplication("zolinitfoldertest");  // off the search path: nothing runs
    EXPECT_EQ(1u, heard.size());
}

// Package folders run flat, in package order; holding Alt, Control and Shift at start-up
// (safe mode) leaves them out.
TEST_F(InitFolder, PackageFoldersRunWithoutSubfoldersAndNotInSafeMode)
{
    folder.addFolder("packages/alpha/init/sub");
    folder.addFolder("packages/beta/init/disabled");
    folder.addFile("packages/alpha/init/a.txt", messages("zol_initfolder_probe hello 1;"));
    folder.addFile("packages/alpha/init/sub/b.txt", messages("zol_initfolder_probe hello 2;"));
    folder.addFile("packages/beta/init/c.txt", messages("zol_initfolder_probe hello 3;"));
    folder.addFile("packages/beta/init/disabled/d.txt",
                   messages("zol_initfolder_probe hello 4;"));
    AsApplicationFolder application(path_folderid(folder.path().c_str(), 0));

    initfolder_runpackages("init");
    EXPECT_EQ((std::vector<t_atom_long>{1, 3}), heard);
    EXPECT_EQ(std::vector<bool>(heard.size(), true), receiver_bound);

    int32_t count = 0;
    const t_startup_step *steps = startup_steps(STARTUP_STAGE_EARLY, &count);
    const t_startup_step *safemode = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (std::string(steps[i].name) == "safe mode") safemode = &steps[i];
    }
    ASSERT_TRUE(safemode && safemode->run);
    keystate_settestmask(KEYSTATE_ALT | KEYSTATE_CONTROL | KEYSTATE_SHIFT);
    ConsoleCapture console;
    safemode->run();
    keystate_settestmask(-1);
    EXPECT_EQ(std::vector<std::string>{"Zol: safemode enabled\n"}, console.debugTexts());
    heard.clear();
    initfolder_runpackages("init");
    EXPECT_EQ(1, startup_getsafemode());
    startup_setsafemode(0);
    EXPECT_TRUE(heard.empty());
}

// At start-up the standard folders of every package join the search path with their
// subfolders; in safe mode none does.
TEST_F(InitFolder, PackagesJoinTheSearchPathWithTheirSubfolders)
{
    folder.addFolder("packages/gamma/patchers/deep");
    folder.addFile("packages/gamma/patchers/deep/zol_pkgscan.txt", "x");
    AsApplicationFolder application(path_folderid(folder.path().c_str(), 0));
    auto found = [] {
        char name[ZOL_PATH_MAX] = "zol_pkgscan.txt";
        int16_t path = 0;
        t_fourcc type = 0;
        return locatefile_extended(name, &path, &type, nullptr, 0) == 0;
    };
    ASSERT_FALSE(found());
    startup_setsafemode(1);
    packages_scan();
    startup_setsafemode(0);
    EXPECT_FALSE(found());
    packages_scan();
    EXPECT_TRUE(found());
    path_removepath(folder_id("packages/gamma/patchers"));
    EXPECT_FALSE(found());
}

}  // namespace initfolder_test
}  // namespace
