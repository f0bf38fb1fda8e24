// SPDX-License-Identifier: GPL-3.0-or-later
/* A person makes a colour well in the real zolrt: unlocked, a double-click on the canvas and
   "colorwell" typed make the box (black to start with, 200 by 200); locked, a click on it
   opens the colour popup under it; clicks on the popup's next-palette arrow step to a palette
   whose first slot holds a colour, a click on that slot chooses it, and the well shows it; a
   second click on the well closes the popup. Saved in place, the document holds the well; the
   quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace colour_well_box_test {

namespace {

TEST(Desktop, AColourWellTakesTheColourClickedInItsPopup)
{
    e2e::Scenario s("colour_well_box");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/well.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [120.0, 80.0, 420.0, 560.0],)"
                        << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("well")));
    const juce::Point<int> boxAt{20, 20}, away{400, 520};
    ASSERT_TRUE(s.step("focus the window", s.click(away)));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("make the colorwell box", s.make_box(boxAt, "colorwell", away)));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    const juce::Point<int> swatch = boxAt + juce::Point<int>(50, 50);
    const juce::Point<int> swatchOnScreen = s.screen_of(swatch);
    ASSERT_TRUE(s.until("the well drawn black", [&](const juce::Image &screen) {
        return e2e::near(screen.getPixelAt(swatchOnScreen.x, swatchOnScreen.y),
                         juce::Colour(0xFF000000u), 8);
    }));
    ASSERT_TRUE(s.step("click the well", s.click(swatch)));
    // The popup (caption lines: 39 more) opens centred under the 200 wide well, 4 below it.
    const juce::Point<int> popup = boxAt + juce::Point<int>(100 - 102, 200 + 4);
    const juce::Point<int> slot = popup + juce::Point<int>(3 + 9, 164 + 39 + 9);
    const juce::Point<int> next = popup + juce::Point<int>(20 + 8, 224 + 39 + 7);
    const juce::Point<int> slotOnScreen = s.screen_of(slot);
    const juce::Colour empty(0xFFD1D1D1u);
    ASSERT_TRUE(s.until("the popup's palette grid drawn", [&](const juce::Image &screen) {
        return e2e::near(screen.getPixelAt(slotOnScreen.x, slotOnScreen.y), empty, 6);
    }));
    juce::Colour chosen = empty;
    for (int step = 0; step < 12 && e2e::near(chosen, empty, 6); ++step) {
        // A pointer already where it is told to go never reports the move: a pixel apart.
        ASSERT_TRUE(s.step("click the next-palette arrow",
                           s.click(next + juce::Point<int>(step % 2, 0))));
        juce::Image screen = s.shot("next palette");
        chosen = screen.getPixelAt(slotOnScreen.x, slotOnScreen.y);
    }
    ASSERT_FALSE(e2e::near(chosen, empty, 6)) << "no palette with a colour in its first slot";
    ASSERT_TRUE(s.step("click the palette's first slot", s.click(slot)));
    ASSERT_TRUE(s.until("the well shows the chosen colour", [&](const juce::Image &screen) {
        return e2e::near(screen.getPixelAt(swatchOnScreen.x, swatchOnScreen.y),
                         chosen.withAlpha(1.0f), 8);
    }));
    s.shot("colour well box");
    // A second click on the well closes the popup; saved in place, quitting asks nothing.
    ASSERT_TRUE(s.step("click the well again", s.click(swatch + juce::Point<int>(1, 0))));
    const juce::Point<int> slotGone = s.screen_of(slot);
    ASSERT_TRUE(s.until("the popup closed", [&](const juce::Image &screen) {
        return !e2e::near(screen.getPixelAt(slotGone.x, slotGone.y), chosen, 6);
    }));
    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    s.step("the well saved", e2e::count_of(e2e::text_of(file), "\"colorwell\"") == 1u);
    s.quit(run);
}

}  // namespace

}  // namespace colour_well_box_test
