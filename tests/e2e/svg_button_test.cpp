// SPDX-License-Identifier: GPL-3.0-or-later
/* A person uses SVG colour boxes in the real zolrt: a patcher opens with one "svgcolor" box
   showing a picture whose left half is transparent black, recoloured blue by its off list. In
   the unlocked patcher a double-click makes a second one from typed text with the same
   picture, a toggle and green as its on colour; once locked, a click on it turns its left half
   green while the first stays blue. The screenshot of the two stays as the step's picture.
   The save and quit key commands end the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace svg_button_test {

namespace {

bool is_blue(juce::Colour c)
{
    return c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() < 60;
}

bool is_green(juce::Colour c)
{
    return c.getGreen() > 200 && c.getRed() < 60 && c.getBlue() < 60;
}

TEST(Desktop, AClickedSvgColourBoxShowsItsOnColours)
{
    e2e::Scenario s("svg_button");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string picture = s.folder + "/halves.svg";
    std::ofstream(picture)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
        << R"(<rect x="0" y="0" width="50" height="100" fill="#000000" fill-opacity="0"/>)"
        << R"(<rect x="50" y="0" width="50" height="100" fill="#ffffff"/></svg>)";
    const std::string file = s.folder + "/svgbutton.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 460.0, 340.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "svgcolor",)"
        << R"( "patching_rect": [40.0, 40.0, 80.0, 80.0], "filename": ")" << picture << R"(",)"
        << R"( "on_remap": [0.0, 1.0, 0.0, 1.0], "off_remap": [0.0, 0.0, 1.0, 1.0]}}],)"
        << R"( "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("svgbutton")));
    // A quarter across each picture, half way down: its left half.
    const juce::Point<int> first = s.screen_of({60, 80}), made = s.screen_of({220, 80});
    ASSERT_TRUE(s.until("the first box in its off colour", [&](const juce::Image &screen) {
        return is_blue(screen.getPixelAt(first.x, first.y));
    }));

    const juce::Point<int> away{380, 300};
    ASSERT_TRUE(s.step("focus the window", s.click(away)));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    const std::string text = "svgcolor @patching_rect 200 40 80 80 @filename " + picture +
                             " @togglemode 1 @on_remap 0 1 0 1 @off_remap 0 0 1 1";
    ASSERT_TRUE(s.step("make the second box", s.make_box({200, 200}, text, away)));
    ASSERT_TRUE(s.until("the second box in its off colour", [&](const juce::Image &screen) {
        return is_blue(screen.getPixelAt(made.x, made.y));
    }));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    // The display hands the key and the click over in order: the click reaches a locked view.
    ASSERT_TRUE(s.step("click the second box", s.click({220, 80})));
    juce::Image both;
    ASSERT_TRUE(s.until("the clicked box in its on colour", [&](const juce::Image &screen) {
        return is_green(screen.getPixelAt(made.x, made.y));
    }, &both));
    s.step("the first box still in its off colour", is_blue(both.getPixelAt(first.x, first.y)),
           both.getPixelAt(first.x, first.y).toDisplayString(true).toStdString());
    s.shot("two svgcolor boxes, the second on");
    const ino_t saved = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != saved;
    })));
    s.quit(run);
}

}  // namespace

}  // namespace svg_button_test
