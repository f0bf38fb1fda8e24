// SPDX-License-Identifier: GPL-3.0-or-later
/* A person moves through a cell grid with the keyboard in the real zolrt: a locked patcher
   holds a grid of 4 columns by 10 rows that selects one cell. A click chooses cell (1, 1);
   the down arrow pressed twice moves the choice two rows lower, to (1, 3), and the cell first
   chosen is drawn as it was before the click. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace {
namespace tablegrid_arrows_test {

// The grid at (20, 20) on the canvas with no border: cell (c, r) is 50 by 20 from
// (20 + 50 c, 20 + 20 r).
juce::Rectangle<int> grid_cell(int col, int row)
{
    return {20 + 50 * col, 20 + 20 * row, 50, 20};
}

// Inside a cell, clear of its grid lines.
juce::Rectangle<int> within(juce::Rectangle<int> r)
{
    return r.reduced(2, 2).withTrimmedRight(1).withTrimmedBottom(1);
}

// The pixels of one screen area that differ from another area of the same size in another
// picture.
int unlike_area(const juce::Image &now, juce::Rectangle<int> here, const juce::Image &then,
                juce::Rectangle<int> there)
{
    return e2e::changed_pixels(now.getClippedImage(here), then.getClippedImage(there),
                               {0, 0, here.getWidth(), here.getHeight()});
}

TEST(Desktop, TheDownArrowMovesTheChosenCellOfAGrid)
{
    e2e::Scenario s("tablegrid_arrows");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/arrows.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [120.0, 80.0, 400.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "vyx.tablegrid",)"
        << R"( "patching_rect": [20.0, 20.0, 200.0, 200.0], "cols": 4, "rows": 10,)"
        << R"( "colwidth": 50, "rowheight": 20, "border": 0, "vscroll": 0, "hscroll": 0,)"
        << R"( "selmode": 1}}], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("arrows")));
    ASSERT_TRUE(s.until("the grid is drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(20, 20, 200, 200) + s.canvasOrigin,
                               s.canvas);
    }));
    // Construction chooses (0, 0); the cell to click is drawn as no other is.
    const juce::Rectangle<int> first = within(grid_cell(1, 1)) + s.canvasOrigin;
    const juce::Rectangle<int> lower = within(grid_cell(1, 3)) + s.canvasOrigin;
    juce::Image before;
    ASSERT_TRUE(s.until("the cells to use look alike", [&](const juce::Image &shown) {
        return unlike_area(shown, first, shown, lower) == 0;
    }, &before));
    ASSERT_TRUE(s.step("click cell (1, 1)", s.click(grid_cell(1, 1).getCentre())));
    juce::Image chosen;
    ASSERT_TRUE(s.until("the cell shows as chosen", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, before, first) > 100;
    }, &chosen));
    ASSERT_TRUE(s.step("press the down arrow twice", s.key("Down") && s.key("Down")));
    ASSERT_TRUE(s.until("the choice is two rows lower", [&](const juce::Image &shown) {
        return unlike_area(shown, lower, chosen, first) == 0 &&
               e2e::changed_pixels(shown, before, first) == 0 &&
               unlike_area(shown, within(grid_cell(1, 2)) + s.canvasOrigin, before, first) == 0;
    }));
    s.shot("chosen two rows lower");
    s.quit(run);
}

}  // namespace tablegrid_arrows_test
}  // namespace
