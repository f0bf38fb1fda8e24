// SPDX-License-Identifier: GPL-3.0-or-later
/* A person opens the clue window in the real zolrt: a click on a message box that tells the
   application "showclue" brings up a floating window titled "Clue", a locked patcher of its
   own whose ground is the system clue's pale yellow; the quit key command ends the run
   cleanly with the window open. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace clue_window_test {

namespace {

TEST(Desktop, AMessageToTheApplicationShowsTheClueWindow)
{
    e2e::Scenario s("clue_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/clues.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [100.0, 100.0, 400.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "; zol showclue",)"
        << R"( "patching_rect": [60.0, 60.0, 140.0, 22.0]}}], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("clues")));
    const juce::Rectangle<int> messageRect(60, 60, 140, 22);
    ASSERT_TRUE(s.until("message box drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, messageRect + s.canvasOrigin, s.canvas);
    }));
    ASSERT_TRUE(s.step("click the message box", s.click(messageRect.getCentre())));
    ASSERT_TRUE(s.step("a window titled Clue", s.window("Clue", false)));
    const juce::Colour pale = juce::Colour::fromFloatRGBA(0.98039f, 1.0f, 0.80784f, 1.0f);
    const juce::Point<int> ground = s.windowBounds.getBottomLeft() + juce::Point<int>(8, -8);
    ASSERT_TRUE(s.until("its ground is the system clue's colour", [&](const juce::Image &shown) {
        const juce::Colour seen = shown.getPixelAt(ground.x, ground.y);
        return std::abs(seen.getRed() - pale.getRed()) < 4 &&
               std::abs(seen.getGreen() - pale.getGreen()) < 4 &&
               std::abs(seen.getBlue() - pale.getBlue()) < 4;
    }));
    s.quit(run);
}

}  // namespace

}  // namespace clue_window_test
