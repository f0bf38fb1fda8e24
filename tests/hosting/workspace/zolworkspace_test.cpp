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
