// SPDX-License-Identifier: GPL-3.0-or-later
/* A person shows a coll in a cell grid in the real zolrt: a locked patcher holds a coll, a
   message box that stores the entry 1 abc 22 in it, another that sends the grid "refer" with
   the coll's name, and the grid. A click on each message box, and the grid draws the entry's
   index and atoms in its first row's cells. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace {
namespace tablegrid_coll_test {

// The grid at (20, 110) on the canvas with its border: cell (c, r) is 60 by 20 from
// (21 + 60 c, 111 + 20 r); inside it, clear of its grid lines.
juce::Rectangle<int> inside_cell(int col, int row)
{
    return juce::Rectangle<int>(21 + 60 * col, 111 + 20 * row, 60, 20)
        .reduced(2, 2)
        .withTrimmedRight(1)
        .withTrimmedBottom(1);
}

TEST(Desktop, ACollIsShownInAGridByItsName)
{
    e2e::Scenario s("tablegrid_coll");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/collgrid.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [120.0, 80.0, 460.0, 320.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "store 1 abc 22",)"
        << R"( "patching_rect": [20.0, 20.0, 120.0, 22.0]}},)"
        << R"({"box": {"id": "obj-2", "zolclass": "newobj", "text": "coll zol_e2e_coll",)"
        << R"( "patching_rect": [20.0, 60.0, 150.0, 22.0]}},)"
        << R"({"box": {"id": "obj-3", "zolclass": "message", "text": "refer zol_e2e_coll",)"
        << R"( "patching_rect": [200.0, 20.0, 150.0, 22.0]}},)"
        << R"({"box": {"id": "obj-4", "zolclass": "vyx.tablegrid",)"
        << R"( "patching_rect": [20.0, 110.0, 300.0, 120.0], "cols": 4, "rows": 4,)"
        << R"( "colwidth": 60, "rowheight": 20, "selmode": 0}}],)"
        << R"( "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},)"
        << R"( {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("collgrid")));
    ASSERT_TRUE(s.until("the grid is drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(20, 110, 300, 120) + s.canvasOrigin,
                               s.canvas);
    }));
    juce::Image before;
    ASSERT_TRUE(s.until("its first cells look alike", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown.getClippedImage(inside_cell(1, 0) + s.canvasOrigin),
                                   shown.getClippedImage(inside_cell(2, 0) + s.canvasOrigin),
                                   {0, 0, 55, 15}) == 0;
    }, &before));
    ASSERT_TRUE(s.step("click the store message", s.click({80, 31})));
    ASSERT_TRUE(s.step("click the refer message", s.click({275, 31})));
    ASSERT_TRUE(s.until("the entry's index and atoms are drawn", [&](const juce::Image &shown) {
        for (int col = 0; col < 3; ++col)
            if (e2e::changed_pixels(shown, before, inside_cell(col, 0) + s.canvasOrigin) <= 6)
                return false;
        return true;
    }));
    s.shot("the coll shown");
    s.quit(run);
}

}  // namespace tablegrid_coll_test
}  // namespace
