// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt opens documents whose numbers no window can show (a window of 1e9, boxes at
   1e308 and -1e308 joined by a cord, a font size of 1e9): each window shows and is painted,
   and the quit key command ends the program cleanly, with no sanitizer report or toolkit
   assertion. The documents are the window tests' own (tests/ui/windows/frames/). */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/scenario.h"

namespace hostile_window_test {

namespace {

TEST(Desktop, HostileNumbersOpenInAWindowThatQuits)
{
    e2e::Scenario s("hostile_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const char *const names[] = {"rect_1e9", "box_at_1e308", "box_at_minus_1e308",
                                 "fontsize_1e9"};
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        const std::string file = s.folder + "/" + name + ".zolpat";
        std::filesystem::copy_file(std::string(ZOL_HOSTILE_GEOMETRY_DIR) + "/" + name + ".zolpat",
                                   file);
        ZolrtRun run(s.x, s.folder, {file});
        ASSERT_TRUE(s.step("start zolrt on " + name, run.started()));
        EXPECT_TRUE(s.step("window of " + name + " shows and is painted", s.window(name)));
        EXPECT_TRUE(s.quit(run));
    }
}

}  // namespace

}  // namespace hostile_window_test
