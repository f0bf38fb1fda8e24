// SPDX-License-Identifier: GPL-3.0-or-later
/* A person uses a rectangle bar in the real zolrt: a message box "addrect a 0 10 1" feeds a
   "rectbar" box in a locked patcher; a click on the message puts a rectangle of state 1 on the
   bar in that state's colour; resting the pointer on it shows the caption "Set to Default
   Value" just above it, leaving the rectangle in sight; a click on the rectangle hides the
   caption and toggles it to state 0, which shows the bar's ground again. The quit key command
   ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace rectbar_click_test {

namespace {

TEST(Desktop, AClickOnARectangleBarsRectangleTogglesItsState)
{
    e2e::Scenario s("rectbar_click");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/rectbar.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 400.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "addrect a 0 10 1",)"
        << R"( "patching_rect": [60.0, 60.0, 140.0, 22.0]}},)"
        << R"({"box": {"id": "obj-2", "zolclass": "rectbar", "expand": 0, "normalheight": 20,)"
        << R"( "bgcolor": [0.0, 0.0, 1.0, 1.0], "color": [1.0, 0.0, 0.0, 1.0],)"
        << R"( "patching_rect": [60.0, 160.0, 200.0, 20.0]}}],)"
        << R"( "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("rectbar")));
    const juce::Point<int> rectangle(65, 170), ground(150, 170);  // canvas places
    const juce::Colour red(255, 0, 0), blue(0, 0, 255);
    auto shows = [&](juce::Point<int> at, juce::Colour want) {
        return [&, at, want](const juce::Image &shown) {
            return e2e::near(shown.getPixelAt(s.screen_of(at).x, s.screen_of(at).y), want, 40);
        };
    };
    ASSERT_TRUE(s.until("the bar shows its ground", shows(rectangle, blue)));
    ASSERT_TRUE(s.step("click the message", s.click({130, 71})));
    ASSERT_TRUE(s.until("a rectangle in state 1's colour", shows(rectangle, red)));
    ASSERT_TRUE(s.until("the rest of the bar keeps its ground", shows(ground, blue)));
    s.shot("rectangle added");
    // Beside the click's place, so the click's own move is a move.
    const juce::Point<int> pointer = s.screen_of(rectangle - juce::Point<int>(2, 0));
    ASSERT_TRUE(s.step("rest the pointer on the rectangle",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(pointer.x),
                                    std::to_string(pointer.y)})));
    // The caption: something other than the canvas just above the bar, in the rectangle's
    // column, while the rectangle, brighter under the pointer, stays in sight.
    auto captioned = [&](const juce::Image &shown) {
        bool above = false;
        for (int y = 130; y < 158; ++y) {
            const juce::Point<int> p = s.screen_of({65, y});
            if (!e2e::near(shown.getPixelAt(p.x, p.y), s.canvas, 40)) above = true;
        }
        const juce::Point<int> r = s.screen_of(rectangle);
        const juce::Colour c = shown.getPixelAt(r.x, r.y);
        return above && c.getRed() > 200 && c.getBlue() < 128;
    };
    ASSERT_TRUE(s.until("the caption above the rectangle", captioned));
    s.shot("caption shown");
    ASSERT_TRUE(s.step("click the rectangle", s.click(rectangle)));
    ASSERT_TRUE(s.until("toggled to state 0: the ground again", shows(rectangle, blue)));
    s.quit(run);
}

}  // namespace

}  // namespace rectbar_click_test
