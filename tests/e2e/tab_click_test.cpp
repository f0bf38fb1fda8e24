// SPDX-License-Identifier: GPL-3.0-or-later
/* A person clicks a tab bar in the real zolrt: a patcher holds a tab bar whose item outlet
   leads to a "print" box, a segmented bar, a scrolling bar with more tabs than fit, and a text
   entry box. Once the window is drawn and locked, a click on the second tab of the first bar
   prints its name, and the segmented bar, the scrolling bar's arrow and the entry box's text
   are on the screen. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace tab_click_test {

namespace {

using e2e::count_of;

TEST(Desktop, AClickOnASecondTabPrintsItsName)
{
    e2e::Scenario s("tab_click");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/tabs.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 420.0, 320.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "tab", "tabs": ["one", "two", "three"],)"
        << R"( "patching_rect": [20.0, 20.0, 240.0, 24.0]}},)"
        << R"({"box": {"id": "obj-2", "zolclass": "newobj", "text": "print",)"
        << R"( "patching_rect": [20.0, 70.0, 40.0, 22.0]}},)"
        << R"({"box": {"id": "obj-3", "zolclass": "tab", "segmented": 1,)"
        << R"( "tabs": ["left", "middle", "right"], "patching_rect": [20.0, 110.0, 240.0, 24.0]}},)"
        << R"({"box": {"id": "obj-4", "zolclass": "tab", "scrollmode": 1,)"
        << R"( "tabs": ["first", "second", "third", "fourth", "fifth", "sixth"],)"
        << R"( "patching_rect": [20.0, 150.0, 200.0, 24.0]}},)"
        << R"({"box": {"id": "obj-5", "zolclass": "entrybox", "text": "typed words here",)"
        << R"( "patching_rect": [20.0, 190.0, 160.0, 50.0]}}],)"
        << R"( "lines": [{"patchline": {"source": ["obj-1", 1], "destination": ["obj-2", 0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("tabs")));
    const juce::Rectangle<int> barRect(20, 20, 240, 24), entryRect(20, 190, 160, 50),
        segmentedRect(20, 110, 240, 24), scrollingRect(20, 150, 200, 24);
    ASSERT_TRUE(s.until("the bars and the entry box are drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, barRect + s.canvasOrigin, s.canvas) &&
               e2e::drawn_over(shown, segmentedRect + s.canvasOrigin, s.canvas) &&
               e2e::drawn_over(shown, scrollingRect + s.canvasOrigin, s.canvas) &&
               e2e::drawn_over(shown, entryRect + s.canvasOrigin, s.canvas);
    }));
    s.step("nothing printed before the click", count_of(run.output(), "print: two") == 0u,
           run.output());
    ASSERT_TRUE(s.step("focus the window", s.click({380, 290})));
    s.shot("the bars and the entry box");
    // The second of three equal tabs lies in the middle third of the bar.
    ASSERT_TRUE(s.step("click the second tab", s.click({20 + 120, 20 + 12})));
    ASSERT_TRUE(s.step("its name is printed", e2e::folder_until(s.folder, [&] {
        return count_of(run.output(), "print: two\n") == 1u;
    }), run.output()));
    s.shot("after the click");
    s.quit(run);
    s.step("printed once", count_of(run.output(), "print: two\n") == 1u, run.output());
}

}  // namespace

}  // namespace tab_click_test
