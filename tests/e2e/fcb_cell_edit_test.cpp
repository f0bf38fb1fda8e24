// SPDX-License-Identifier: GPL-3.0-or-later
/* A person makes the grid demonstration box in the real zolrt and edits a cell: the file opens
   locked, the lock key command unlocks it, "fcb" typed into a new box becomes the grid, whose
   table shows 20 + row times column in every cell, and the key locks it again. A double-click
   on a cell opens its editor, "7.5" typed and Return store it, and the cell then draws "7.50"
   where "22.00" was once another cell is chosen: its pixels change, while a cell beside it
   stays as it was. The save key command saves the box; the quit key command ends the run
   cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace {
namespace fcb_cell_edit_test {

// The box made at (20, 20), 200 by 200, with a border of 1, a header 22 high, columns 50 wide,
// rows 18 high: the cell of column c and row r (both from 0).
juce::Rectangle<int> cell(int col, int row)
{
    return {21 + 50 * col, 21 + 22 + 18 * row, 50, 18};
}

juce::Rectangle<int> inside(juce::Rectangle<int> r)
{
    return r.reduced(3, 3);
}

TEST(Desktop, AGridCellIsEditedByADoubleClickAndReturn)
{
    e2e::Scenario s("fcb_cell_edit");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/grid.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
                        << R"( "rect": [120.0, 80.0, 600.0, 360.0], "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("grid")));
    const juce::Point<int> away{560, 320};
    ASSERT_TRUE(s.step("focus the window", s.click(away)));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("make the grid box", s.make_box({20, 20}, "fcb", away)));
    const juce::Rectangle<int> target = cell(2, 1), beside = cell(1, 1);
    ASSERT_TRUE(s.until("the grid is drawn where clicked", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, inside(target) + s.canvasOrigin, s.canvas) &&
               e2e::drawn_over(shown, inside(beside) + s.canvasOrigin, s.canvas);
    }));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    const juce::Rectangle<int> box = juce::Rectangle<int>(20, 20, 200, 200) + s.canvasOrigin;
    juce::Image before;
    ASSERT_TRUE(s.until("locked: no inlet or outlet handles", [&](const juce::Image &shown) {
        return e2e::handle_pixels(shown, box) == 0 && e2e::outlet_pixels(shown, box) == 0;
    }, &before));
    s.shot("the grid before");
    ASSERT_TRUE(s.step("double-click the cell", s.click(target.getCentre(), 2)));
    ASSERT_TRUE(s.until("the cell's editor opens", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, before, inside(target) + s.canvasOrigin) > 20;
    }));
    ASSERT_TRUE(s.step("select the old text", s.key("ctrl+a")));
    ASSERT_TRUE(s.step("type a number", s.type("7.5")));
    ASSERT_TRUE(s.step("Return stores it", s.key("Return")));
    juce::Image after;
    // Another cell chosen, the edited one is drawn unmarked again: only its new text differs.
    ASSERT_TRUE(s.step("click another cell", s.click(cell(0, 5).getCentre())));
    ASSERT_TRUE(s.until("the cell shows its new text", [&](const juce::Image &shown) {
        const juce::Rectangle<int> now = inside(target) + s.canvasOrigin;
        return e2e::changed_pixels(shown, before, now) > 10 &&
               e2e::changed_pixels(shown, before, inside(beside) + s.canvasOrigin) == 0;
    }, &after));
    s.shot("the grid after");
    const ino_t saved = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != saved;
    })));
    s.step("the grid saved", e2e::count_of(e2e::text_of(file), "\"fcb\"") == 1u);
    s.quit(run);
}

}  // namespace fcb_cell_edit_test
}  // namespace
