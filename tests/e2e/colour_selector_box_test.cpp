// SPDX-License-Identifier: GPL-3.0-or-later
/* A person makes a colour selector box in the real zolrt: the document opens locked, so the
   lock key command unlocks it; a double-click on the empty canvas and "colorselector" typed
   make the box, which shows the chooser (white to start with); the lock key command locks the
   patcher again; a click near the colour field's top right corner picks the hue at full
   saturation (red, from white's hue) and the current-colour area at the top of the box shows
   it. Saved in place, the document holds the box; the quit key command ends the run
   cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace colour_selector_box_test {

namespace {

TEST(Desktop, AColourSelectorBoxShowsTheColourClickedInItsField)
{
    e2e::Scenario s("colour_selector_box");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/colours.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [120.0, 80.0, 420.0, 560.0],)"
                        << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("colours")));
    const juce::Point<int> boxAt{20, 20}, away{400, 520};
    ASSERT_TRUE(s.step("focus the window", s.click(away)));
    // A document opens locked: unlocked, a double-click on the canvas makes a box.
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("make the colorselector box", s.make_box(boxAt, "colorselector", away)));
    // The chooser's background, a light grey, fills the box below its preview.
    const juce::Point<int> background = s.screen_of(boxAt + juce::Point<int>(2, 258));
    ASSERT_TRUE(s.until("the chooser drawn", [&](const juce::Image &screen) {
        const juce::Colour grey(0xFFE6E6E6u);
        return e2e::near(screen.getPixelAt(background.x, background.y), grey, 6);
    }));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    // The field is at (4, 38) in the box, 247 wide; its inner edge is 7 pixels in.
    const juce::Point<int> fieldTopRight = boxAt + juce::Point<int>(4 + 240, 38 + 7);
    ASSERT_TRUE(s.step("click the field's top right", s.click(fieldTopRight)));
    const juce::Point<int> preview = s.screen_of(boxAt + juce::Point<int>(150, 19));
    juce::Image shown;
    ASSERT_TRUE(s.until("the current colour shows red", [&](const juce::Image &screen) {
        return e2e::near(screen.getPixelAt(preview.x, preview.y), juce::Colour(0xFFFF0000u), 12);
    }, &shown));
    s.shot("colour selector box");
    // Saved in place, so quitting asks nothing.
    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    s.step("the box saved", e2e::count_of(e2e::text_of(file), "\"colorselector\"") == 1u);
    s.quit(run);
}

}  // namespace

}  // namespace colour_selector_box_test
