// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace object: one per process, made on first use, with its records' dictionary; the
   patcher document reaches it through the workspace hooks. */
#include <gtest/gtest.h>

#include "hosting/workspace/zolworkspace_internal.h"
#include "patcher/document/workspace_hooks.h"

namespace {

TEST(ZolWorkspace, MadeOnceAndReachedThroughTheHook)
{
    t_object *workspace = zolworkspace_get();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(zolworkspace_exists(), 1);
    EXPECT_EQ(object_classname(workspace), gensym("zolworkspace"));
    EXPECT_EQ(zolworkspace_get(), workspace);
    EXPECT_EQ(workspace_hooks.zolworkspace_get(), workspace);
    EXPECT_NE(zolworkspace_data(), nullptr);
}

}  // namespace

namespace zolworkspace_quit_test {

TEST(ZolWorkspaceQuit, AQuitRequestKeepsACopyOfTheRecordsUntilItEnds)
{
    ASSERT_NE(zolworkspace_get(), nullptr);
    t_dictionary *data = zolworkspace_data();
    ASSERT_NE(data, nullptr);
    t_symbol *key = gensym("tst_quit_record");
    dictionary_appendlong(data, key, 1);
    EXPECT_EQ(zolworkspace_quitcopy(), nullptr);

    workspace_hooks.zolworkspace_quitbegin();
    t_dictionary *copy = zolworkspace_quitcopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, data);
    dictionary_appendlong(data, key, 2);  // a change after the start leaves the copy alone
    t_atom_long kept = 0;
    EXPECT_EQ(dictionary_getlong(copy, key, &kept), ZOL_ERR_NONE);
    EXPECT_EQ(kept, 1);

    workspace_hooks.zolworkspace_quitbegin();  // a new request: a fresh copy
    ASSERT_NE(zolworkspace_quitcopy(), nullptr);
    EXPECT_EQ(dictionary_getlong(zolworkspace_quitcopy(), key, &kept), ZOL_ERR_NONE);
    EXPECT_EQ(kept, 2);

    workspace_hooks.zolworkspace_quitend();
    EXPECT_EQ(zolworkspace_quitcopy(), nullptr);
    workspace_hooks.zolworkspace_quitend();  // ending twice does no harm
    dictionary_deleteentry(data, key);
}

}  // namespace zolworkspace_quit_test
