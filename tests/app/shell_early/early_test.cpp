// SPDX-License-Identifier: GPL-3.0-or-later
/* The shell after its first start-up stage only. This program has its own main: classes that
   the second stage registers are not there yet, so a service that registers its class on first
   use can be seen doing so. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/system/onecopy_internal.h"
#include "app/shell/startup.h"
#include "kernel/object/console/post_internal.h"
#include "support/held_debug_output.h"
#include "support/toolkit_faults.h"
#include "zol_patcher.h"

namespace {

TEST(ShellEarly, TheOneCopyClassRegistersOnFirstUse)
{
    // First use happens once a process: a repeated pass finds the class made.
    static int passes = 0;
    if (++passes > 1) GTEST_SKIP() << "the class was made in this process's first pass";
    t_symbol *box = gensym("box");
    ASSERT_EQ(nullptr, class_findbyname(box, gensym("onecopy")));  // not made by stage 1
    EXPECT_EQ(nullptr, onecopy_fileload("shellearly_missing.zolpat", 0));
    t_class *made = class_findbyname(box, gensym("onecopy"));
    ASSERT_NE(nullptr, made);
    onecopy_initclass();  // start-up's own step later keeps the class made on first use
    EXPECT_EQ(made, class_findbyname(box, gensym("onecopy")));
}

std::string home;

void remove_home()
{
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
}

}  // namespace

int main(int argc, char **argv)
{
    toolkit_faults::install();
    testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-early-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
        home = pattern;
        setenv("ZOL_HOME", home.c_str(), 1);
        std::atexit(remove_home);
    }
    console_setechostdout(0);
    HeldDebugOutput own_run;  // start-up's own lines, shown only when a test fails
    own_run.hold();
    zol_startup_early();
    own_run.release();
    int result = RUN_ALL_TESTS();
    if (result != 0) own_run.show();
    return toolkit_faults::result(result);
}
