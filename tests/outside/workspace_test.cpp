// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace class starts a program directly with one argument, however that argument is
   spelled (no shell reads it), and answers 0 for a program that cannot start. */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "outside/workspace_internal.h"
#include "support/temp_folder.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_sysprocess.h"

namespace {
namespace workspace_test {

// Waits for the process's end through a watcher; its exit code, or -2 when not watched.
int32_t wait_for(int32_t pid)
{
    std::promise<void> ended;
    t_object *watcher = sysprocesswatcher_new(
        pid, [](void *p) { static_cast<std::promise<void> *>(p)->set_value(); }, &ended);
    if (!watcher) return -2;
    ended.get_future().wait();
    object_free(watcher);
    int32_t code = -1;
    sysprocess_exitstatus(pid, &code);
    return code;
}

TEST(Workspace, AProgramGetsTheNameAsOneArgumentWithoutAShell)
{
    TempFolder folder;
    const char *names[] = {"plain.txt", "with space.txt", "semi;colon $(x) `y`.txt"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const std::string full = folder.at(name);
        int32_t pid = workspace_start("touch", full.c_str());
        ASSERT_GT(pid, 0);
        EXPECT_EQ(0, wait_for(pid));
        EXPECT_TRUE(std::filesystem::exists(full));
    }
    // Nothing but the named files came to be.
    size_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(3u, count);
}

TEST(Workspace, AProgramThatCannotStartGivesNoProcess)
{
    struct Case {
        const char *name;
        const char *program;
        const char *argument;
    };
    const Case cases[] = {{"missing program", "zp-no-such-program-anywhere", "x"},
                          {"empty program", "", "x"},
                          {"null program", nullptr, "x"},
                          {"null argument", "touch", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t pid = workspace_start(c.program, c.argument);
        if (pid > 0) wait_for(pid);
        EXPECT_EQ(0, pid);
    }
}

TEST(Workspace, TheClassIsRegisteredAndIgnoresIncompleteRequests)
{
    workspace_initclass();
    workspace_initclass();  // a second call changes nothing
    auto *w = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("workspace"), 0, nullptr));
    ASSERT_NE(nullptr, w);
    t_atom args[3];
    atom_setlong(&args[0], 0);  // no folder
    atom_setsym(&args[1], gensym("file.txt"));
    atom_setsym(&args[2], gensym("touch"));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(w, gensym("open"), 3, args, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(w, gensym("open"), 1, args, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(w, gensym("revealinfinder"), 0, nullptr, nullptr));
    object_free(w);
}

}  // namespace workspace_test
}  // namespace
