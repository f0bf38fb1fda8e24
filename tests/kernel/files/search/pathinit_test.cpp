// SPDX-License-Identifier: GPL-3.0-or-later
/* The path layer's start-up on fixture installs: the exact order of the search list, what the
   support folder's standard subfolders bring in and leave out, the packaged-application
   variant with its own list, the bound names, and taking the support folder away again. */
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathinit_internal.h"
#include "kernel/files/search/path_sync_recorder.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "support/path_ids.h"

namespace {
namespace pathinit_test {

namespace {

// An id without a record comes out as "?", so a bad entry shows up as a mismatch in the compared
// names instead of a null dereference.
std::string name_of(int16_t id)
{
    const t_pathrecord *record = path_indexlookup(id);
    return record ? record->name : "?";
}

// Turns a list into names in list order, so a whole search list can be compared with one literal.
// The prefix tested ends in a slash: with base "/t/in", "/t/in/help" gives "help", while a sibling
// such as "/t/in2" stays absolute.
std::vector<std::string> relative(t_pathlist_node *list, const std::string &base)
{
    std::vector<std::string> names;
    for (t_pathlist_node *node = list; node; node = node->next) {
        std::string name = name_of(node->id);
        names.push_back(name == base ? "." : name.rfind(base + "/", 0) == 0
                                                 ? name.substr(base.size() + 1)
                                                 : name);
    }
    return names;
}

// Removes by the head's root, not its id, since the head may be an entry that came in with a walk.
// Each pass has to take out at least the head, or the loop would not end.
void empty_list(t_pathlist_node **list)
{
    while (*list) path_removefromlist(list, (*list)->root);
}

// Runs start-up's path layer for a fixture install, and puts the real one back after.
class PathInit : public testing::Test {
protected:
    // Add the fixture's folders before calling this: path_init walks the disk, and a folder made
    // later is not in the lists. Both lists are emptied first so that the expected names come from
    // this install alone, and the executable is set before path_init because the application
    // folder is the one that holds it.
    void start(const std::string &executable)
    {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before path_init runs.
        std::ofstream(executable) << "#!/bin/sh\n";
        empty_list(pathlist_searchlist());
        pathlist_clear(pathlist_standalonelist());
        specialfolders_setexecutable(executable.c_str());
        path_init();
    }
    // The lists are process-wide, so fixture folders left in them would reach later tests.
    // GoogleTest calls this after a failed assertion too, and the install member is still alive
    // here, so its folders exist while they are being taken out.
    void TearDown() override
    {
        empty_list(pathlist_searchlist());
        pathlist_clear(pathlist_standalonelist());
        specialfolders_setexecutable(nullptr);
        path_init();
    }
    TempFolder install;
};

TEST_F(PathInit, SearchListOrderOfAnInstall)
{
    // Folders are made in an order that matches neither the expected one nor name order: help
    // comes first here but is listed after externals and patchers. Several are there to be left
    // out: custom, which is no standard subfolder, node_modules, .git, and "unibrowser" at three
    // places below resources. The one below other must be listed.
    for (const char *folder :
         {"resources/help/h1", "resources/externals/unibrowser/u", "resources/externals/e1",
          "resources/misc", "resources/unibrowser", "resources/custom",
          "resources/patchers/p/unibrowser", "resources/patchers/node_modules",
          "resources/tours/.git", "other/o1", "other/unibrowser"})
        install.addFolder(folder);
    start(install.at("zolrt"));

    int16_t app = id_of(install.path());
    EXPECT_EQ(app, path_getapppath());
    EXPECT_EQ(id_of(install.at("resources")), path_getsupportpath());
    char support_name[ZOL_PATH_MAX];
    path_supportfoldername(support_name);
    EXPECT_STREQ("resources", support_name);
    EXPECT_EQ(app, path_getdefault());
    // The support folder, its standard subfolders in their fixed order with their trees
    // ("unibrowser" left out there only), then the application folder's tree, where the
    // support folder, listed already, is not walked again.
    EXPECT_EQ((std::vector<std::string>{"resources", "resources/externals",
                                        "resources/externals/e1", "resources/patchers",
                                        "resources/patchers/p", "resources/help",
                                        "resources/help/h1", "resources/misc",
                                        "resources/tours", ".", "other",
                                        "other/o1", "other/unibrowser"}),
              relative(*pathlist_searchlist(), install.path()));
    // An entry whose id equals its root is the top of its tree, which is what a later removal by
    // that id goes by.
    t_pathlist_node *support = *pathlist_searchlist();
    EXPECT_EQ(support->id, support->root);
    EXPECT_EQ(1, support->recursive);
    // The standard subfolders and what lies below them carry the support folder as root, not
    // themselves. That makes them one tree, which goes out in a single removal. The application
    // folder starts a tree of its own, so the loop stops there.
    for (t_pathlist_node *node = support->next; node && node->id != app; node = node->next) {
        SCOPED_TRACE(name_of(node->id));
        EXPECT_EQ(support->id, node->root);
    }
    t_pathlist_node *externals = support->next;
    EXPECT_EQ(support->id, externals->parent);
    // An ordinary install leaves this list empty; the packaged variant fills it.
    EXPECT_EQ(nullptr, *pathlist_standalonelist());

    // The symbols are bound to the addresses of the list heads, cast to t_object pointers. What is
    // found there is not an object and must be cast back before use.
    EXPECT_EQ(reinterpret_cast<t_object *>(pathlist_searchlist()),
              gensym("__pathlist_search__")->s_thing);
    EXPECT_EQ(reinterpret_cast<t_object *>(pathlist_defaultlist()),
              gensym("__pathlist_default__")->s_thing);
    EXPECT_EQ(reinterpret_cast<t_object *>(pathlist_startuplist()),
              gensym("__pathlist_startup__")->s_thing);
    EXPECT_EQ(reinterpret_cast<t_object *>(pathlist_helplist()),
              gensym("__pathlist_help__")->s_thing);
    EXPECT_EQ(reinterpret_cast<t_object *>(&path_tempfolder), gensym("##temppath##")->s_thing);
    // Checked only for being bound, not for what it is bound to.
    EXPECT_NE(nullptr, gensym("__pref_resfile__")->s_thing);
    EXPECT_EQ(reinterpret_cast<t_object *>(&locatefile_withflags),
              gensym("__locatefile_extended_flags__")->s_thing);
    EXPECT_EQ(reinterpret_cast<t_object *>(&path_getsearchpath_forcontext),
              gensym("__path_getsearchpath_forcontext__")->s_thing);
}

TEST_F(PathInit, RemovingTheSupportFolderTakesItsWholeTreeWithOneNotice)
{
    // Three standard subfolders and a folder three levels down, so a notice sent for each
    // subfolder or entry would raise the count above one.
    for (const char *folder : {"resources/devices/d1", "resources/help/h1/h2", "resources/code",
                               "other"})
        install.addFolder(folder);
    start(install.at("zolrt"));
    int16_t support = path_getsupportpath();

    {
        // Bound for this removal alone: the recorder is gone before TearDown empties the lists.
        // The notes are read after the block, so they must outlive it.
        BoundSync sync;
        path_removepath(support);
    }
    ASSERT_EQ(1u, sync_notes.size());
    EXPECT_EQ("notifypathwillberemoved", sync_notes[0].selector);
    EXPECT_EQ(support, sync_notes[0].id);
    // The application folder's tree stays, since its entries have a root of their own.
    EXPECT_EQ((std::vector<std::string>{".", "other"}),
              relative(*pathlist_searchlist(), install.path()));
}

TEST_F(PathInit, WithoutResourcesTheApplicationFolderIsTheSupportFolder)
{
    // The name help is reached twice, as a standard subfolder of the support folder and in the
    // walk of the application folder, yet is listed once. The folder zeta comes in by the walk
    // alone.
    install.addFolder("help/h1");
    install.addFolder("zeta");
    start(install.at("zolrt"));
    int16_t app = id_of(install.path());
    EXPECT_EQ(app, path_getsupportpath());
    char support_name[ZOL_PATH_MAX];
    path_supportfoldername(support_name);  // its own name: the application folder's
    EXPECT_EQ(std::filesystem::path(install.path()).filename().string(), support_name);
    // Listed first as the support folder, then walked as the application folder.
    EXPECT_EQ((std::vector<std::string>{".", "help", "help/h1", "zeta"}),
              relative(*pathlist_searchlist(), install.path()));
}

TEST_F(PathInit, PackagedApplicationListsItsOwnResourcesAlone)
{
    for (const char *folder : {"resources/help", "resources/media", "resources/support/x",
                               "other"})
        install.addFolder(folder);
    // A .zxc file beside the executable and with the same base name selects the packaged variant.
    install.addFile("MyApp.zxc", "collective");
    start(install.at("MyApp"));
    // The application folder stands between the standard subfolders and the rest of the resources
    // tree, so resources/support comes after it. In the standalone list below, the same resources
    // folders follow one another without it.
    EXPECT_EQ((std::vector<std::string>{"resources", "resources/help", "resources/media", ".",
                                        "resources/support", "resources/support/x"}),
              relative(*pathlist_searchlist(), install.path()));
    EXPECT_EQ((std::vector<std::string>{"resources", "resources/help", "resources/media",
                                        "resources/support", "resources/support/x"}),
              relative(*pathlist_standalonelist(), install.path()));
    // The application folder is listed without its subfolders, which is why other appears in
    // neither list.
    t_pathlist_node *app = pathlist_find(pathlist_searchlist(), id_of(install.path()));
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(0, app->recursive);
}

}  // namespace

}  // namespace pathinit_test
}  // namespace
