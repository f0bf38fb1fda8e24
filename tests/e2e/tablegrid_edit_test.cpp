// SPDX-License-Identifier: GPL-3.0-or-later
/* A person edits a cell of a cell grid in the real zolrt: a locked patcher holds a grid of 6
   columns by 40 rows in inline edit mode that saves its cells. A click on a cell selects it and
   lays the grid's text field over it; a click on the field starts the edit, "1 2" typed and
   Return store it, and once another cell is chosen the grid draws the cell's text itself. A
   click on the vertical bar's down arrow scrolls one row: the cell's text moves up one row on
   the screen. Saved in place, the document's "cellmap" holds the cell; the quit key command
   ends the run cleanly. In a grid that selects one cell, the down arrow pressed twice after a
   click moves the choice two rows lower. */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace {
namespace tablegrid_edit_test {

// The grid at (20, 20) on the canvas with its border: cell (c, r) is 60 by 20 from
// (21 + 60 c, 21 + 20 r).
juce::Rectangle<int> cell(int col, int row)
{
    return {21 + 60 * col, 21 + 20 * row, 60, 20};
}

// Inside a cell, clear of its grid lines.
juce::Rectangle<int> inside(juce::Rectangle<int> r)
{
    return r.reduced(2, 2).withTrimmedRight(1).withTrimmedBottom(1);
}

// The pixels of one screen area that differ from another area of the same size elsewhere.
int moved_pixels(const juce::Image &now, juce::Rectangle<int> here, const juce::Image &before,
                 juce::Rectangle<int> there)
{
    return e2e::changed_pixels(now.getClippedImage(here), before.getClippedImage(there),
                               {0, 0, here.getWidth(), here.getHeight()});
}

std::string without_blanks(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == ' ' || c == '\n' || c == '\t'; }),
               text.end());
    return text;
}

TEST(Desktop, ACellOfAGridIsTypedInPlaceScrolledAndSaved)
{
    e2e::Scenario s("tablegrid_edit");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/grid.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [120.0, 80.0, 460.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "vyx.tablegrid",)"
        << R"( "patching_rect": [20.0, 20.0, 380.0, 200.0], "cols": 6, "rows": 40,)"
        << R"( "colwidth": 60, "rowheight": 20, "selmode": 5, "savemode": 1,)"
        << R"( "cellmap": [[4, 0, "far"]]}}], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("grid")));
    const juce::Rectangle<int> target = cell(1, 1);
    ASSERT_TRUE(s.until("the grid is drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(20, 20, 380, 200) + s.canvasOrigin,
                               s.canvas);
    }));
    // The saved cell's text at (4, 0) shows once the grid has painted its cells.
    juce::Image empty;
    ASSERT_TRUE(s.until("the saved cell's text is drawn", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown.getClippedImage(inside(cell(4, 0)) + s.canvasOrigin),
                                   shown.getClippedImage(inside(cell(3, 0)) + s.canvasOrigin),
                                   {0, 0, 55, 15}) > 6;
    }, &empty));
    ASSERT_TRUE(s.step("click the cell", s.click(target.getCentre())));
    juce::Image chosen;
    ASSERT_TRUE(s.until("the cell shows as chosen", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, empty, inside(target) + s.canvasOrigin) > 100;
    }, &chosen));
    // A pixel apart: a pointer already where it is told to go never reports the move.
    ASSERT_TRUE(s.step("click the field over it",
                       s.click(target.getCentre() + juce::Point<int>(1, 0))));
    ASSERT_TRUE(s.step("type the cell's atoms", s.type("1 2")));
    // More than the caret: the glyphs of "1 2".
    ASSERT_TRUE(s.until("the typed text shows", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, chosen, inside(target) + s.canvasOrigin) > 30;
    }));
    ASSERT_TRUE(s.step("Return stores it", s.key("Return")));
    // Another cell: the grid draws the stored text where the field was.
    ASSERT_TRUE(s.step("click another cell", s.click(cell(3, 4).getCentre())));
    juce::Image stored;
    ASSERT_TRUE(s.until("the grid draws the stored text", [&](const juce::Image &shown) {
        const juce::Rectangle<int> now = inside(target) + s.canvasOrigin;
        return e2e::changed_pixels(shown, empty, now) > 6 &&
               e2e::changed_pixels(shown, chosen, now) > 100;
    }, &stored));
    s.shot("the stored cell");
    // The vertical bar along the right, 183 high; its down arrow the last 16 pixels.
    ASSERT_TRUE(s.step("click the down arrow", s.click({391, 20 + 183 - 8})));
    ASSERT_TRUE(s.until("the text moved up a row", [&](const juce::Image &shown) {
        const juce::Rectangle<int> above = inside(cell(1, 0)) + s.canvasOrigin;
        const juce::Rectangle<int> was = inside(target) + s.canvasOrigin;
        return moved_pixels(shown, above, stored, was) == 0 &&
               e2e::changed_pixels(shown, stored, was) > 6;
    }));
    s.shot("scrolled one row");
    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    const std::string saved = without_blanks(e2e::text_of(file));
    s.step("the cellmap holds the typed cell", saved.find("[1,1,1,2]") != std::string::npos,
           saved);
    s.step("and the saved one", saved.find("[4,0,\"far\"]") != std::string::npos, saved);
    s.quit(run);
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
        << R"( "patching_rect": [20.0, 20.0, 250.0, 220.0], "cols": 4, "rows": 10,)"
        << R"( "colwidth": 60, "rowheight": 20, "vscroll": 0, "hscroll": 0, "selmode": 1}}],)"
        << R"( "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("arrows")));
    ASSERT_TRUE(s.until("the grid is drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(20, 20, 250, 220) + s.canvasOrigin,
                               s.canvas);
    }));
    // Construction chooses (0, 0); the cells used here are drawn alike until the click.
    const juce::Rectangle<int> first = inside(cell(1, 1)) + s.canvasOrigin;
    const juce::Rectangle<int> lower = inside(cell(1, 3)) + s.canvasOrigin;
    juce::Image before;
    ASSERT_TRUE(s.until("the cells to use look alike", [&](const juce::Image &shown) {
        return moved_pixels(shown, first, shown, lower) == 0;
    }, &before));
    ASSERT_TRUE(s.step("click cell (1, 1)", s.click(cell(1, 1).getCentre())));
    juce::Image chosen;
    ASSERT_TRUE(s.until("the cell shows as chosen", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, before, first) > 100;
    }, &chosen));
    ASSERT_TRUE(s.step("press the down arrow twice", s.key("Down") && s.key("Down")));
    ASSERT_TRUE(s.until("the choice is two rows lower", [&](const juce::Image &shown) {
        return moved_pixels(shown, lower, chosen, first) == 0 &&
               e2e::changed_pixels(shown, before, first) == 0 &&
               moved_pixels(shown, inside(cell(1, 2)) + s.canvasOrigin, before, first) == 0;
    }));
    s.shot("chosen two rows lower");
    s.quit(run);
}

}  // namespace tablegrid_edit_test
}  // namespace
