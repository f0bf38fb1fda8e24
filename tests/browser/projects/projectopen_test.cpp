// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening project files and the list of open projects: a second open of one file in one folder
   gives the project already open, a folder named unlike its project is refused, the list is
   bound to its symbol while it holds a project and goes with the last one freed, and quit frees
   every open project. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/projects/openprojects_internal.h"
#include "browser/projects/project_internal.h"
#include "browser/projects/projectopen_internal.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_attr.h"

namespace {
namespace projectopen_test {

t_symbol *binding()
{
    return gensym("##currently_open_projects##");
}

t_atom_long open_count()
{
    return open_projects_list() ? linklist_getsize(open_projects_list()) : 0;
}

class ProjectOpen : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        open_projects_free();  // no project left open by another test
        for (const char *name : {"Demo", "Other/Demo", "foo 2", "Foo"}) folder.addFolder(name);
    }
    void TearDown() override { open_projects_free(); }
    int16_t in(const std::string &relative) { return id_of(folder.at(relative)); }

    TempFolder folder;
};

TEST_F(ProjectOpen, TheSameFileInTheSameFolderGivesTheOpenProject)
{
    t_object *demo = project_open("Demo.zolproj", in("Demo"));
    ASSERT_NE(nullptr, demo);
    EXPECT_EQ(gensym("Demo"), object_attr_getsym(demo, gensym("name")));
    ASSERT_NE(nullptr, open_projects_list());
    EXPECT_EQ(reinterpret_cast<t_object *>(open_projects_list()), binding()->s_thing);

    struct Case {
        const char *label;
        const char *file;
        const char *folder;
        bool same;
    };
    const Case cases[] = {
        {"again", "Demo.zolproj", "Demo", true},
        {"another folder of that name", "Demo.zolproj", "Other/Demo", false},
        {"the name in other case", "demo.zolproj", "Demo", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const t_atom_long before = open_count();
        t_object *opened = project_open(c.file, in(c.folder));
        ASSERT_NE(nullptr, opened);
        EXPECT_EQ(c.same, opened == demo);
        EXPECT_EQ(before + (c.same ? 0 : 1), open_count());
        EXPECT_EQ(opened, project_open(c.file, in(c.folder)));  // now open itself
    }
}

TEST_F(ProjectOpen, AFolderNamedUnlikeItsProjectIsRefused)
{
    struct Case {
        const char *file;
        const char *folder;
        bool opens;
    };
    const Case cases[] = {
        {"Foo.zolproj", "foo 2", true},  // the folder's name begins with the project's
        {"Foo.zolproj", "Foo", true},
        {"Bar.zolproj", "Foo", false},
        {"Foo Extended.zolproj", "Foo", true},  // the project's begins with the folder's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + c.folder);
        ConsoleCapture console;
        const t_atom_long before = open_count();
        t_object *project = project_open(c.file, in(c.folder));
        EXPECT_EQ(c.opens, project != nullptr);
        EXPECT_EQ(before + (c.opens ? 1 : 0), open_count());
        const std::string first = std::string("project '") + c.file +
                                  "' is probably not in its project folder (which should have "
                                  "the same name)";
        const std::string second = std::string("to avoid unwanted side effects, project '") +
                                   c.file + "' will not be loaded.";
        EXPECT_EQ(c.opens ? 0u : 1u, console.count(first)) << console.joined();
        EXPECT_EQ(c.opens ? 0u : 1u, console.count(second)) << console.joined();
    }
}

TEST_F(ProjectOpen, TheListGoesWithItsLastProject)
{
    t_object *a = project_open("Demo.zolproj", in("Demo"));
    t_object *b = project_open("Demo.zolproj", in("Other/Demo"));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(2, open_count());
    object_free(a);
    ASSERT_EQ(1, open_count());
    EXPECT_EQ(b, linklist_getindex(open_projects_list(), 0));
    EXPECT_EQ(b, project_open("Demo.zolproj", in("Other/Demo")));
    object_free(b);
    EXPECT_EQ(nullptr, open_projects_list());
    EXPECT_EQ(nullptr, binding()->s_thing);
    // The next open makes the list again.
    t_object *again = project_open("Demo.zolproj", in("Demo"));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(reinterpret_cast<t_object *>(open_projects_list()), binding()->s_thing);
}

TEST_F(ProjectOpen, QuitFreesEveryOpenProject)
{
    ASSERT_NE(nullptr, project_open("Demo.zolproj", in("Demo")));
    ASSERT_NE(nullptr, project_open("Demo.zolproj", in("Other/Demo")));
    ASSERT_NE(nullptr, project_open("Foo.zolproj", in("Foo")));
    open_projects_free();  // the leak check sees any project left behind
    EXPECT_EQ(nullptr, open_projects_list());
    EXPECT_EQ(nullptr, binding()->s_thing);
    EXPECT_NE(nullptr, project_open("Foo.zolproj", in("Foo")));
    EXPECT_EQ(1, open_count());
}

TEST_F(ProjectOpen, VisAndUnvisChangeNothing)
{
    t_object *demo = project_open("Demo.zolproj", in("Demo"));
    ASSERT_NE(nullptr, demo);
    ConsoleCapture console;
    object_method(demo, gensym("vis"));
    object_method(demo, gensym("unvis"));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_EQ(1, open_count());
    EXPECT_EQ(in("Demo"), static_cast<int16_t>(reinterpret_cast<t_ptr_int>(
                              object_method(demo, gensym("getprojectpath")))));
}

}  // namespace projectopen_test
}  // namespace
