// SPDX-License-Identifier: GPL-3.0-or-later
/* A person drops a text file from another program on a patcher window of the real zolrt with
   Alt held: the drag comes from a small drag-source program over the display's drag-and-drop
   protocol (drag_source.cpp), Alt brings up the menu of drop actions at the drop point, and
   its second row, chosen with the keys, makes a message box that reads the file. The saved
   document holds it; the quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace file_drop_test {

namespace {

// The share of the area's pixels darker than mid grey.
double dark_share(const juce::Image &screen, juce::Rectangle<int> area)
{
    int dark = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            dark += screen.getPixelAt(x, y).getPerceivedBrightness() < 0.5f ? 1 : 0;
    return double(dark) / double(std::max(1, area.getWidth() * area.getHeight()));
}

TEST(Desktop, AFileDroppedWithAltOffersItsActionsAndRunsTheOneChosen)
{
    e2e::Scenario s("file_drop");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/drop.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [100.0, 100.0, 500.0, 400.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "newobj", "text": "print",)"
        << R"( "patching_rect": [40.0, 40.0, 40.0, 22.0]}}], "lines": []}})";
    const std::string notes = s.folder + "/notes.txt";
    std::ofstream(notes) << "words\n";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("drop")));
    const juce::Rectangle<int> printRect(40, 40, 30, 20);
    ASSERT_TRUE(s.step("focus the window", s.click({300, 250})));
    juce::Image locked;
    ASSERT_TRUE(s.until("locked view drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, printRect + s.canvasOrigin, s.canvas);
    }, &locked));
    // Dropped files make boxes in an unlocked view; unlocked, its grid shows on the bare canvas.
    const juce::Rectangle<int> bare(200, 200, 120, 80);
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    juce::Image before;
    ASSERT_TRUE(s.until("unlocked: the grid shows", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, locked, bare + s.canvasOrigin) > 0;
    }, &before));

    // The pointer rests at the drop point with Alt down, as a hand holds them when it lets go;
    // the toolkit reads the key's state from the display at the drop.
    const juce::Point<int> at(150, 200);
    const juce::Point<int> drop = s.screen_of(at);
    ASSERT_TRUE(s.step("point at the drop point",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(drop.x),
                                    std::to_string(drop.y)})));
    ASSERT_TRUE(s.step("hold Alt", s.x.xdotool({"keydown", "alt"})));
    std::string said;
    const int dropped = s.x.run({ZOL_DRAG_SOURCE_PATH, s.windowId, std::to_string(drop.x),
                                 std::to_string(drop.y), notes},
                                &said);
    ASSERT_TRUE(s.step("the drag source drops the file", dropped == 0, said));
    // The menu: a light panel right of and below the drop point, where the canvas was bare.
    const juce::Rectangle<int> menuArea(drop.x + 20, drop.y + 4, 120, 30);
    ASSERT_TRUE(s.until("the action menu opens at the drop", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, before, menuArea) > 200;
    }));
    ASSERT_TRUE(s.step("let Alt go", s.x.xdotool({"keyup", "alt"})));
    ASSERT_TRUE(s.step("choose the second row", s.x.xdotool({"key", "Down", "Down", "Return"})));
    // Where the menu's light first row stood, the new box's dark face: the menu has closed.
    const juce::Rectangle<int> face(drop.x + 60, drop.y - 4, 100, 16);
    ASSERT_TRUE(s.until("the menu closes on a new box", [&](const juce::Image &shown) {
        return dark_share(shown, face) > 0.8;
    }));
    ASSERT_TRUE(s.step("click the bare canvas", s.click({300, 320})));
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s")));
    const std::string reads = "read " + notes;
    ASSERT_TRUE(s.step("saved with a message box reading the file", e2e::folder_until(s.folder, [&] {
        return e2e::box_with(e2e::boxes_of(file), reads) != nullptr;
    }), e2e::text_of(file)));
    const std::vector<e2e::Box> boxes = e2e::boxes_of(file);
    s.step("one box more: the first row made nothing", boxes.size() == 2u, e2e::text_of(file));
    if (const e2e::Box *b = e2e::box_with(boxes, reads)) {
        // Near the drop point: the view snaps a dropped box to its grid.
        s.step("the box stands at the drop point",
               std::abs(b->rect.getX() - at.x) <= 15 && std::abs(b->rect.getY() - at.y) <= 15,
               b->text + " at " + b->rect.toString().toStdString());
    }
    s.quit(run);
}

}  // namespace

}  // namespace file_drop_test
