// SPDX-License-Identifier: GPL-3.0-or-later
/* Where projects live: the two default folders in the user's folder (ZOL_HOME in tests), the
   place the preferences choose, a project's own folder, the quit step that removes empty
   defaults, and the search of a project tree that skips ignored folders. Each test forgets the
   remembered defaults and removes what it made in the user's folder. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "browser/projects/projectfolders_internal.h"
#include "support/patcher_new.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_project.h"

namespace {
namespace projectfolders_test {

namespace fs = std::filesystem;

// Checks the default-folder functions against real directories in the user's folder, and the tree
// search against temporary trees. A kind number indexes this table: 0 is reached by passing no
// project, 1 by passing a project that belongs to a device patcher. The remembered defaults
// outlive a test, so the fixture clears them together with the directories, before and after.
// Expected folders are written as paths and turned into ids by id_of, while an id of 0 stands for
// no folder.
const char *const kind_names[] = {"Projects", "Zol for Stage Devices"};

class Folders : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        // A missing variable ends the setup at the assertion, before a null pointer could be
        // assigned to the string, and gtest then skips the test body.
        const char *home_env = std::getenv("ZOL_HOME");
        ASSERT_NE(nullptr, home_env);
        home = home_env;
        clean();
    }
    void TearDown() override
    {
        for (t_object *p : made) object_free(p);
        for (t_object *p : patchers) object_free(p);  // and the device projects they hold
        clean();
    }
    // Ids and directories have to go together: a default remembered after its directory was
    // deleted would hand the next test a stale id. The error_code overload keeps a failed removal
    // from throwing out of SetUp or TearDown.
    void clean()
    {
        project_forgetdefaultfolders();
        std::error_code ignored;
        for (const char *name : kind_names) fs::remove_all(home + "/" + name, ignored);
        fs::remove_all(home + "/Elsewhere", ignored);
    }
    // A path of 0 makes a project that is not placed anywhere. The number travels as a pointer
    // because object_new takes a list of pointers, closed by the null.
    t_project *project(const char *name, t_atom_long path)
    {
        auto *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("project"),
                                                     gensym(name),
                                                     reinterpret_cast<void *>(path), nullptr));
        if (x) made.push_back(x);
        return reinterpret_cast<t_project *>(x);
    }
    // A device project, of a patcher marked as a device.
    t_project *device(const char *name)
    {
        t_object *patcher = patcher_new_empty();
        if (!patcher) return nullptr;
        // Only the patcher is recorded, since freeing it also frees its project; listing the
        // project in made as well would free it twice.
        patchers.push_back(patcher);
        // The mark goes on before the project is made from the patcher, so the patcher already
        // counts as a device at that moment.
        object_obex_storelong(patcher, gensym("##azod##"), 1);
        return reinterpret_cast<t_project *>(project_newfromdevicepatcher(gensym(name), patcher));
    }
    std::string in_home(const std::string &name) { return home + "/" + name; }

    std::string home;
    std::vector<t_object *> made;
    std::vector<t_object *> patchers;
};

TEST_F(Folders, WithNoPreferenceTheDefaultsAreMadeInTheUserFolderOnFirstUse)
{
    for (int32_t kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind_names[kind]);
        const std::string expected = in_home(kind_names[kind]);
        // Starting from -1 shows that the call really wrote the 0 that means no folder, rather
        // than leaving the variable alone.
        int16_t user[2] = {-1, -1};
        projects_userfolders(&user[0], &user[1]);
        EXPECT_EQ(0, user[kind]);
        char name[ZOL_PATH_MAX] = "untouched";
        project_getdefaultfolder(name, kind);
        EXPECT_STREQ("untouched", name);  // none yet, and none made by asking its name

        // Kind 1 needs a device project to select its folder; for kind 0 a null project is enough.
        // Both rounds share one setup, so by the second round the first folder exists, and only
        // the entry of the current kind is checked.
        t_project *x = kind ? device("Synth.azod") : nullptr;
        const int16_t made_folder = project_getdefaultpath(x);
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_EQ(id_of(expected), made_folder);
        EXPECT_EQ(made_folder, project_getdefaultpath(x));  // remembered
        project_getdefaultfolder(name, kind);
        EXPECT_EQ(expected, name);
        projects_userfolders(&user[0], &user[1]);
        EXPECT_EQ(made_folder, user[kind]);
    }
}

TEST_F(Folders, ThePlaceChosenInThePreferencesIsUsed)
{
    fs::create_directories(in_home("Elsewhere/Zol 6 Projects"));
    struct Case {
        std::string chosen;
        std::string name;  // what the chosen name becomes; empty: refused
        std::string folder;
    };
    // An existing folder already called "Zol 6 Projects" is taken as it is, while plain
    // "Elsewhere" gets "Projects" added below it. "Elsewhere/Mine" does not exist but its parent
    // does, so the last part is replaced by "Projects". "Nowhere/Mine" has no parent either: the
    // name comes back empty and the default in the user's folder is used.
    const Case cases[] = {
        {in_home("Elsewhere/Zol 6 Projects"), in_home("Elsewhere/Zol 6 Projects"),
         in_home("Elsewhere/Zol 6 Projects")},
        {in_home("Elsewhere"), in_home("Elsewhere/Projects"), in_home("Elsewhere/Projects")},
        {in_home("Elsewhere/Mine"), in_home("Elsewhere/Projects"), in_home("Elsewhere/Projects")},
        {in_home("Elsewhere/Projects"), in_home("Elsewhere/Projects"),
         in_home("Elsewhere/Projects")},
        {in_home("Nowhere/Mine"), "", in_home("Projects")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        project_forgetdefaultfolders();
        std::error_code ignored;
        // The cases before this one may have made the folder; removing it lets each case show that
        // the folder is made anew.
        fs::remove_all(in_home("Elsewhere/Projects"), ignored);
        char name[ZOL_PATH_MAX];
        // The buffer is both input and output: the call below rewrites the choice in place.
        std::snprintf(name, sizeof name, "%s", c.chosen.c_str());
        project_setdefaultfolder(name, 0);
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(id_of(c.folder), project_getdefaultpath(nullptr));
        EXPECT_TRUE(fs::is_directory(c.folder));
    }
    // Guards the first case, where adding "Projects" to a folder that is itself a projects folder
    // would nest one in the other.
    EXPECT_FALSE(fs::exists(in_home("Elsewhere/Zol 6 Projects/Projects")));
}

TEST_F(Folders, AProjectFolderIsNamedAfterTheProjectButIsNeverTheDefaultFolder)
{
    // This call also makes the default folder, which has to exist and be remembered before "Song"
    // is put into it.
    const int16_t projects = project_getdefaultpath(nullptr);
    ASSERT_NE(0, projects);
    fs::create_directories(in_home("Projects/Song"));
    const int16_t song = id_of(in_home("Projects/Song"));

    t_project *synth = device("A.azod");
    struct Case {
        t_project *x;
        const char *folder_name;
        int16_t folder;
    };
    // A lower-case ".azod" is cut before " Project" is added, so "A.azod" gives "A Project";
    // "B.AZOD" keeps its ending because the match is case-sensitive. The name is answered even
    // where the folder is 0.
    const Case cases[] = {
        {project("Song", song), "Song", song},
        {project("Projects", projects), "Projects", 0},  // in the default folder itself
        {project("Loose", 0), "Loose", 0},               // not placed, no such folder
        {synth, "A Project", 0},                        // its folder is not made yet
        {device("B.AZOD"), "B.AZOD Project", 0},
    };
    for (const Case &c : cases) {
        ASSERT_NE(nullptr, c.x);
        SCOPED_TRACE(c.x->name->s_name);
        char name[ZOL_PATH_MAX] = "";
        object_method(&c.x->ob, gensym("getfoldername"), name);
        EXPECT_STREQ(c.folder_name, name);
        EXPECT_EQ(c.folder, project_getprojectfolder(c.x));
    }
    // The same project answered 0 in the loop, so a folder that was not found must be looked for
    // again on the next call, not remembered as absent.
    fs::create_directories(in_home("Zol for Stage Devices/A Project"));
    EXPECT_EQ(id_of(in_home("Zol for Stage Devices/A Project")), project_getprojectfolder(synth));
    fs::create_directories(in_home("Projects/Loose"));
    EXPECT_EQ(id_of(in_home("Projects/Loose")), project_getprojectfolder(project("Loose", 0)));
}

TEST_F(Folders, QuitRemovesTheDefaultFoldersThatHoldNothing)
{
    t_project *synth = device("Synth.azod");
    ASSERT_NE(0, project_getdefaultpath(nullptr));
    ASSERT_NE(0, project_getdefaultpath(synth));
    // An empty file is enough to make the folder count as in use, even one with a dotted name.
    write_file(in_home("Zol for Stage Devices/.keep"), "");
    project_cleanupall();
    project_initclass();  // the categories again, for the projects the fixture frees
    EXPECT_FALSE(fs::exists(in_home("Projects")));
    EXPECT_TRUE(fs::exists(in_home("Zol for Stage Devices/.keep")));
    int16_t user[2] = {-1, -1};
    projects_userfolders(&user[0], &user[1]);
    EXPECT_EQ(0, user[0]);
    EXPECT_EQ(id_of(in_home("Zol for Stage Devices")), user[1]);
}

TEST(FolderTree, IgnoredFoldersAreNotSearched)
{
    struct Case {
        const char *file;       // where x.txt lies
        const char *ignore;     // a folder given a ".zolignore", or null
        const char *found;      // folder it is found in, relative; null: not found
    };
    // "discarded 2024" and "duplicates-1" show that some names are matched by their beginning, at
    // any depth. A ".zolignore" shuts out its own folder and those below it, as "kept/inner"
    // shows, but not a neighbour such as "other".
    const Case cases[] = {
        {"x.txt", nullptr, ""},
        {"sub/x.txt", nullptr, "sub"},
        {"a/b/c/x.txt", nullptr, "a/b/c"},
        {"CVS/x.txt", nullptr, nullptr},
        {"_DeletedItems/x.txt", nullptr, nullptr},
        {"node_modules/x.txt", nullptr, nullptr},
        {"discarded 2024/x.txt", nullptr, nullptr},
        {"duplicates/x.txt", nullptr, nullptr},
        {"sub/duplicates-1/x.txt", nullptr, nullptr},
        {"Discarded/x.txt", nullptr, "Discarded"},  // the rule is case-sensitive
        {"kept/x.txt", "kept", nullptr},
        {"kept/inner/x.txt", "kept", nullptr},
        {"other/x.txt", "kept", "other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder tree;
        tree.addFolder(fs::path(c.file).parent_path().string());
        tree.addFile(c.file, "x");
        if (c.ignore) {
            tree.addFolder(c.ignore);
            tree.addFile(std::string(c.ignore) + "/.zolignore");
        }
        char name[ZOL_PATH_MAX] = "x.txt";
        int16_t out = 0;
        const int16_t root = id_of(tree.path());
        EXPECT_EQ(c.found ? 0 : -1, project_findinfoldertree(name, root, &out));
        if (!c.found) continue;
        // An empty string in found means the root itself, which is why its first character is
        // tested and not only the pointer.
        EXPECT_EQ(*c.found ? id_of(tree.at(c.found)) : root, out);
        EXPECT_STREQ("x.txt", name);
    }
}

TEST(FolderTree, ANameWithFoldersIsCutToItsLastPart)
{
    TempFolder tree;
    tree.addFolder("sub");
    tree.addFile("sub/x.txt", "x");
    char name[ZOL_PATH_MAX] = "sub/x.txt";
    int16_t out = 0;
    ASSERT_EQ(0, project_findinfoldertree(name, id_of(tree.path()), &out));
    EXPECT_EQ(id_of(tree.at("sub")), out);
    EXPECT_STREQ("x.txt", name);
    // The name is now "x.txt", a file that does exist in the tree, so these two failures come only
    // from the folder id of 0 and the null result pointer.
    EXPECT_EQ(-1, project_findinfoldertree(name, 0, &out));
    EXPECT_EQ(-1, project_findinfoldertree(name, id_of(tree.path()), nullptr));
}

}  // namespace projectfolders_test
}  // namespace
