// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache: the first search-path folder holding a name wins, subfolders and files
   added after the build are not seen, bad arguments find nothing. */
#include <gtest/gtest.h>

#include <string>

#include "kernel/files/pathcache_internal.h"
#include "kernel/files/pathlist_internal.h"
#include "kernel/files/temp_folder.h"
#include "zol_path.h"

namespace {

int16_t folder_id(const std::string &fullname)
{
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, name) != 0 || name[0]) return 0;
    return path;
}

TEST(PathCache, MapsEachNameToTheFirstFolderHoldingIt)
{
    TempFolder first;
    TempFolder second;
    first.addFile("shared.txt", "1");
    second.addFile("shared.txt", "2");
    second.addFile("only-second.zolpat");
    second.addFolder("sub");
    second.addFile("sub/inner.txt");
    int16_t first_path = folder_id(first.path());
    int16_t second_path = folder_id(second.path());
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(first_path));
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(second_path));
    pathcache_build();
    first.addFile("late.txt");

    struct Case { const char *name; int32_t result; int16_t path; };
    const Case cases[] = {
        {"shared.txt", 0, first_path},
        {"only-second.zolpat", 0, second_path},
        {"inner.txt", -1, 0},
        {"sub", -1, 0},
        {"late.txt", -1, 0},
        {"SHARED.TXT", -1, 0},
        {nullptr, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        int16_t path = 0;
        EXPECT_EQ(c.result, pathcache_lookup(c.name, &path));
        EXPECT_EQ(c.path, path);
    }
    EXPECT_EQ(-1, pathcache_lookup("shared.txt", nullptr));

    // Off the search path and built again: its files are gone from the cache.
    pathlist_search_remove(first_path);
    pathcache_build();
    int16_t path = 0;
    EXPECT_EQ(0, pathcache_lookup("shared.txt", &path));
    EXPECT_EQ(second_path, path);
    pathlist_search_remove(second_path);
    pathcache_free();
    EXPECT_EQ(-1, pathcache_lookup("only-second.zolpat", &path));
}

}  // namespace
