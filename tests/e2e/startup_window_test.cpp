// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt started without a document shows a window with the menu bar, the console's,
   titled "Zol Runtime", from which the key command for a new patcher opens one; what it
   writes while it starts names no missing Documents folder. */
#include <gtest/gtest.h>

#include <string>

#include "e2e/scenario.h"

namespace {

TEST(Desktop, StartedWithoutADocumentItShowsTheConsoleWindow)
{
    e2e::Scenario s("startup_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    ZolrtRun run(s.x, s.folder, {});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    // Where the console's window opens it may reach past a small screen's right edge: it is
    // found by its title and clicked well inside its left part.
    ASSERT_TRUE(s.step("console window shows", s.window("Zol Runtime", false)));
    const juce::Point<int> inside = s.windowBounds.getPosition() + juce::Point<int>(60, 120);
    ASSERT_TRUE(s.step("focus the console window",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(inside.x),
                                    std::to_string(inside.y), "click", "1"})));
    ASSERT_TRUE(s.step("new patcher key command", s.key("ctrl+n")));
    ASSERT_TRUE(s.step("untitled window opens", s.window("Untitled1")));
    s.shot("new patcher over the console");
    s.quit(run);
    const std::string out = run.output();
    s.step("no missing Documents folder reported",
           out.find("user-domain Documents folder") == std::string::npos, out);
}

}  // namespace
