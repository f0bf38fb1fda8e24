// SPDX-License-Identifier: GPL-3.0-or-later
/* The list of open projects on its own: made and bound on demand, objects found by file name
   and folder, and the last one out taking the list with it. */
#include <gtest/gtest.h>

#include "browser/projects/openprojects_internal.h"
#include "browser/projects/project_internal.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_attr.h"

namespace {

TEST(OpenProjects, FoundByFileNameAndFolderUntilTheLastLeaves)
{
    project_initclass();
    open_projects_free();
    TempFolder folder;
    folder.addFolder("Song");
    const int16_t path = id_of(folder.at("Song"));
    ASSERT_NE(0, path);
    auto *song = static_cast<t_object *>(object_new(
        gensym("nobox"), gensym("project"), gensym("Song"),
        reinterpret_cast<void *>(static_cast<t_ptr_int>(path)), nullptr));
    ASSERT_NE(nullptr, song);
    EXPECT_EQ(nullptr, open_projects_find("Song.zolproj", path));  // not listed yet
    open_projects_add(song);
    t_symbol *binding = gensym("##currently_open_projects##");
    EXPECT_EQ(reinterpret_cast<t_object *>(open_projects_list()), binding->s_thing);
    EXPECT_EQ(song, open_projects_find("Song.zolproj", path));
    EXPECT_EQ(nullptr, open_projects_find("Song", path));
    EXPECT_EQ(nullptr, open_projects_find("Song.zolproj", 0));
    EXPECT_EQ(nullptr, open_projects_find(nullptr, path));
    open_projects_remove(song);
    EXPECT_EQ(nullptr, open_projects_list());
    EXPECT_EQ(nullptr, binding->s_thing);
    open_projects_remove(song);  // not listed: nothing
    object_free(song);
}

}  // namespace
