// SPDX-License-Identifier: GPL-3.0-or-later
/* A person opens the object palette from the Window menu of a patcher window in the real
   zolrt and clicks its first icon: the palette window shows the icons by category, and the
   patcher gets a box of that class, seen in the saved file. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace object_palette_test {

namespace {

TEST(Desktop, AnIconOfTheObjectPaletteInsertsItsClass)
{
    e2e::Scenario s("object_palette");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/paletted.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [60.0, 60.0, 600.0, 420.0],)"
                        << R"( "boxes": [{"box": {"id": "obj-1", "zolclass": "comment",)"
                        << R"( "patching_rect": [20, 20, 120, 22], "text": "palette"}}],)"
                        << R"( "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("paletted")));
    const juce::Rectangle<int> patcherBounds = s.windowBounds;
    const juce::Point<int> patcherCanvas = s.canvasOrigin;
    const std::string patcherId = s.windowId;
    // The fourth item of the Window menu, under "Console", "Inspector Window" and "File Browser".
    ASSERT_TRUE(s.choose(3, {30, 89}, "Object Palette"));
    ASSERT_TRUE(s.step("the palette window opens", s.window("Palette")));
    // Three categories: the tabs on top, then one row of the first category's icons.
    ASSERT_TRUE(s.until("the tabs are drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(8, 8, 40, 14) + s.canvasOrigin,
                               s.canvas);
    }));
    s.shot("the palette over the patcher");
    ASSERT_TRUE(s.step("click the first icon", s.click({24, 57})));

    // Back in the patcher: a click on its empty canvas brings it to the front, then a save.
    s.windowBounds = patcherBounds;
    s.canvasOrigin = patcherCanvas;
    s.windowId = patcherId;
    ASSERT_TRUE(s.step("front the patcher", s.click({20, 380})));
    s.shot("the palette's box in the patcher");
    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    const std::vector<e2e::Box> boxes = e2e::boxes_of(file);
    s.step("the palette's class is in the patcher", e2e::box_with(boxes, "metro") != nullptr,
           e2e::text_of(file));
    s.quit(run);
}

}  // namespace

}  // namespace object_palette_test
