// SPDX-License-Identifier: GPL-3.0-or-later
/* The project object: its name and default folder (the user's projects folder, made when first
   asked for), and a clone that copies its folder under a new name, refusing a name already
   taken; without a folder the clone goes to the projects folder. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "browser/projects/projectfolders_internal.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_attr.h"

namespace {
namespace project_test {

// Runs the project object's messages against real folders and checks what ends up on disk. The
// fixture builds a Demo folder with a patch, a nested sound file and a project file, makes a
// project object on it, and sends it the clone message; this reader then compares the copied files
// with their source. The projects folder under ZOL_HOME outlives a single object, so the teardown
// deletes it and has the default folders forgotten, and a test can count on finding none.
std::string read(const std::string &file)
{
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class Project : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        folder.addFolder("Demo");
        folder.addFolder("Demo/media");
        folder.addFile("Demo/main.zolpat", "patch");
        folder.addFile("Demo/media/sound.txt", "beep");
        folder.addFile("Demo/Demo.zolproj", R"({"name":"Demo","autoorganize":0})");
        folder.addFolder("Taken");
        root = id_of(folder.path());
        project = static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("project"), gensym("Demo"),
                       reinterpret_cast<void *>(static_cast<t_ptr_int>(id_of(folder.path() + "/Demo"))), nullptr));
        ASSERT_NE(nullptr, project);
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp stopped it early, so the project may
        // still be null.
        if (project) object_free(project);
        project_forgetdefaultfolders();
        // A test may never have made this folder, and the overload with an error code keeps a
        // failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(projects_folder(), ignored);
    }
    static std::string projects_folder()
    {
        return std::string(std::getenv("ZOL_HOME")) + "/Projects";
    }
    t_object *clone(const char *name, int16_t path)
    {
        return static_cast<t_object *>(object_method(
            project, gensym("clone"), gensym(name), reinterpret_cast<void *>(static_cast<t_ptr_int>(path))));
    }

    TempFolder folder;
    int16_t root = 0;
    t_object *project = nullptr;
};

TEST_F(Project, ItsDefaultFolderIsTheUsersProjectsFolder)
{
    EXPECT_EQ(gensym("Demo"), object_attr_getsym(project, gensym("name")));
    // This must stand before the message, since asking for the path is what makes the folder.
    EXPECT_FALSE(std::filesystem::exists(projects_folder()));
    const auto answer = static_cast<int16_t>(
        reinterpret_cast<t_ptr_int>(object_method(project, gensym("getdefaultpath"))));
    EXPECT_TRUE(std::filesystem::is_directory(projects_folder()));
    EXPECT_EQ(id_of(projects_folder()), answer);
}

TEST_F(Project, ACloneCopiesTheFolderUnderTheNewName)
{
    t_object *copy = clone("Demo Copy", root);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(gensym("Demo Copy"), object_attr_getsym(copy, gensym("name")));
    EXPECT_EQ("patch", read(folder.path() + "/Demo Copy/main.zolpat"));
    EXPECT_EQ("beep", read(folder.path() + "/Demo Copy/media/sound.txt"));
    EXPECT_EQ("patch", read(folder.path() + "/Demo/main.zolpat"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/Demo Copy/Demo Copy.zolproj"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/Demo Copy/Demo.zolproj"));
    const auto answer = static_cast<int16_t>(
        reinterpret_cast<t_ptr_int>(object_method(copy, gensym("getdefaultpath"))));
    // The clone lies in the temporary folder, yet its default is still the projects folder: the
    // default does not follow the project's own place.
    EXPECT_EQ(id_of(projects_folder()), answer);
    object_free(copy);
}

TEST_F(Project, ACloneOntoATakenOrEmptyNameIsRefused)
{
    struct Case {
        const char *name;
        int16_t path;
        size_t errors;
    };
    // A taken name is refused with one console line, even when it is the project's own folder, as
    // with Demo; an empty name is refused without a word.
    const Case cases[] = {{"Taken", root, 1}, {"Demo", root, 1}, {"", root, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, clone(c.name, c.path));
        EXPECT_EQ(c.errors, console.lines().size()) << console.joined();
    }
    // The refusal comes before anything is copied, so the folder already there stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() + "/Taken"));
}

TEST_F(Project, ACloneWithoutAFolderGoesToTheProjectsFolder)
{
    t_object *copy = clone("Other", 0);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("patch", read(projects_folder() + "/Other/main.zolpat"));
    EXPECT_TRUE(std::filesystem::exists(projects_folder() + "/Other/Other.zolproj"));
    object_free(copy);
}

}  // namespace project_test
}  // namespace
