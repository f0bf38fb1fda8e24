// SPDX-License-Identifier: GPL-3.0-or-later
/* A person types a long text into a new box in the real zolrt: the box grows to its text while
   it is typed, is drawn that wide on the canvas, and the saved document gives it the fitted
   width: far wider than a new box and no wider than the canvas. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace long_text_box_test {

namespace {

TEST(Desktop, ALongTextBoxIsFittedToItsText)
{
    e2e::Scenario s("long_text_box");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/longtext.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [200.0, 200.0, 560.0, 300.0],)"
                        << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("longtext")));
    ASSERT_TRUE(s.step("focus the window", s.click({400, 250})));
    // A document opens locked: unlocked, a double-click on the canvas makes a box.
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));

    const std::string text = "print a_rather_long_name_for_what_this_box_prints";
    const juce::Point<int> at{30, 60}, away{400, 250};
    ASSERT_TRUE(s.step("make the long box", s.make_box(at, text, away)));
    // Its far end is drawn, well past where a new box ends.
    ASSERT_TRUE(s.until("the long box drawn to its end", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(at.x + 200, at.y, 40, 18) +
                                          s.canvasOrigin,
                               s.canvas);
    }));
    s.shot("the long box");

    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    const std::vector<e2e::Box> boxes = e2e::boxes_of(file);
    const e2e::Box *saved = e2e::box_with(boxes, text);
    ASSERT_TRUE(s.step("the box saved", saved != nullptr));
    const int width = saved->rect.getWidth();
    s.step("saved width fits the text", width > 240 && width < 530, std::to_string(width));
    s.step("saved height is one line", saved->rect.getHeight() < 30,
           std::to_string(saved->rect.getHeight()));
    s.quit(run);
}

}  // namespace

}  // namespace long_text_box_test
