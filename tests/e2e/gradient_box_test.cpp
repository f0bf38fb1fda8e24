// SPDX-License-Identifier: GPL-3.0-or-later
/* A person opens a patcher whose message box carries a fill of its own in the real zolrt: the
   document holds the box's gradient as its flat "bgfillcolor_" entries (red at the top, blue
   at the bottom, angle 270), as a saved box writes them. Once the window shows the box, its
   pixels near the top edge are red and near the bottom edge blue, the middle between the two.
   The screenshot stays as the step's picture. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace gradient_box_test {

namespace {

TEST(Desktop, AGradientFilledBoxShowsItsFillFromTopToBottom)
{
    e2e::Scenario s("gradient_box");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/gradient.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 400.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "go",)"
        << R"( "patching_rect": [60.0, 60.0, 160.0, 60.0],)"
        << R"( "bgfillcolor_type": "gradient", "bgfillcolor_color1": [1.0, 0.0, 0.0, 1.0],)"
        << R"( "bgfillcolor_color2": [0.0, 0.0, 1.0, 1.0], "bgfillcolor_angle": 270.0,)"
        << R"( "bgfillcolor_proportion": 0.5}}], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("gradient")));
    const juce::Rectangle<int> boxRect(60, 60, 160, 60);
    // Right of the text, two pixels inside the top and bottom edges, and half way down.
    const juce::Point<int> top = s.screen_of({200, 62}), bottom = s.screen_of({200, 117}),
                           middle = s.screen_of({200, 90});
    juce::Image shown;
    ASSERT_TRUE(s.until("the gradient box drawn", [&](const juce::Image &screen) {
        const juce::Colour t = screen.getPixelAt(top.x, top.y);
        const juce::Colour b = screen.getPixelAt(bottom.x, bottom.y);
        return t.getRed() > 200 && t.getBlue() < 60 && b.getBlue() > 200 && b.getRed() < 60;
    }, &shown));
    const juce::Colour half = shown.getPixelAt(middle.x, middle.y);
    s.step("the middle mixes red and blue",
           half.getRed() > 90 && half.getRed() < 170 && half.getBlue() > 90 &&
               half.getBlue() < 170,
           half.toDisplayString(true).toStdString());
    s.shot("gradient box");
    s.quit(run);
}

}  // namespace

}  // namespace gradient_box_test
