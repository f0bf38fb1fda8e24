// SPDX-License-Identifier: GPL-3.0-or-later
/* A person opens the unified browser in the real zolrt: a click on the message
   "; zol showunibrowser" in a locked patcher opens the documentation window. The quit key
   command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace unibrowser_open_test {

namespace {

TEST(Desktop, AMessageOpensTheUnifiedBrowser)
{
    e2e::Scenario s("unibrowser_open");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/browserstart.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [200, 200, 420, 160],)"
                        << R"( "locked": 1, "boxes": [{"box": {"id": "obj-1",)"
                        << R"( "zolclass": "message", "patching_rect": [40, 20, 300, 22],)"
                        << R"( "text": "; zol showunibrowser"}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("browserstart")));
    ASSERT_TRUE(s.step("click the message", s.click({120, 31})));
    ASSERT_TRUE(s.step("the browser window opens", s.window("Documentation")));
    s.quit(run);
}

}  // namespace

}  // namespace unibrowser_open_test
