// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace class starts a program directly with one argument, however that argument is
   spelled (no shell reads it), and answers 0 for a program that cannot start. */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <utility>
#include <vector>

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

// What the class asked to start, in place of starting it.
std::vector<std::pair<std::string, std::string>> started;

int32_t record_start(const char *program, const char *argument) noexcept
{
    started.emplace_back(program, argument);
    return 1;
}

TEST(Workspace, TheClassIsRegisteredAndIgnoresIncompleteRequests)
{
    workspace_initclass();
    workspace_initclass();  // a second call changes nothing
    auto *w = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("workspace"), 0, nullptr));
    ASSERT_NE(nullptr, w);
    started.clear();
    const t_workspace_launcher previous = workspace_setlauncher(record_start);
    t_atom args[3];
    atom_setlong(&args[0], 0);  // the default folder
    atom_setsym(&args[1], gensym("file.txt"));
    atom_setsym(&args[2], gensym("touch"));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(w, gensym("open"), 1, args, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(w, gensym("open"), 2, args, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(w, gensym("revealinfinder"), 0, nullptr, nullptr));
    EXPECT_TRUE(started.empty());
    // The whole request starts the editor on the file's full name, and only it.
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(w, gensym("open"), 3, args, nullptr));
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ("touch", started[0].first);
    EXPECT_EQ('/', started[0].second.front());
    EXPECT_EQ("/file.txt", started[0].second.substr(started[0].second.rfind('/')));
    workspace_setlauncher(previous);
    object_free(w);
}

}  // namespace workspace_test
}  // namespace
