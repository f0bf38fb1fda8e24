// SPDX-License-Identifier: GPL-3.0-or-later
/* A person makes a fill demonstration box in the real zolrt: a double-click on the empty
   canvas of the unlocked patcher window and the typed text "filldemo" with its edit mode on, a red to
   blue gradient running left to right and a place and size of its own. Once drawn, the lock
   key command locks the patcher; a drag of the end handle (at nine tenths of the box's width)
   out past its right edge stretches the gradient, so a place that was nearly blue turns half
   red. The screenshots of the box with its three handles stay as the steps' pictures. Saved in
   place, so quitting asks nothing, the quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace filldemo_box_test {

namespace {

TEST(Desktop, AFillDemoBoxsEndHandleDraggedStretchesItsGradient)
{
    e2e::Scenario s("filldemo_box");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string start = s.folder + "/fills.zolpat";
    std::ofstream(start) << R"({"patcher": {"fileversion": 1, "rect": [100.0, 100.0, 520.0, 420.0],)"
                         << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {start});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("fills")));
    ASSERT_TRUE(s.step("focus the window", s.click({400, 380})));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));

    // The box at 40, 40, 200 by 200: its start handle at 60, 140 and its end at 220, 140.
    const std::string text =
        "filldemo @editmode 1 @patching_rect 40 40 200 200 @bgcolor_type gradient"
        " @bgcolor_color1 1 0 0 1 @bgcolor_color2 0 0 1 1 @points 0.1 0.5 0.9 0.5";
    ASSERT_TRUE(s.step("make the filldemo box", s.make_box({40, 40}, text, {400, 380})));
    const juce::Point<int> probe = s.screen_of({190, 80});
    juce::Image before;
    ASSERT_TRUE(s.until("the gradient drawn", [&](const juce::Image &screen) {
        const juce::Colour left = screen.getPixelAt(s.screen_of({45, 80}).x, probe.y);
        const juce::Colour right = screen.getPixelAt(probe.x, probe.y);
        return left.getRed() > 200 && left.getBlue() < 60 && right.getBlue() > 150 &&
               right.getRed() < 100;
    }, &before));
    s.shot("filldemo in edit mode");
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("drag the end handle past the right edge",
                       s.drag({220, 140}, {300, 140})));
    juce::Image after;
    ASSERT_TRUE(s.until("the gradient stretched", [&](const juce::Image &screen) {
        const juce::Colour now = screen.getPixelAt(probe.x, probe.y);
        return now.getRed() > before.getPixelAt(probe.x, probe.y).getRed() + 40;
    }, &after));
    s.step("the end handle drawn on the right edge",
           e2e::changed_pixels(after, before, juce::Rectangle<int>(232, 132, 8, 16) +
                                                  s.canvasOrigin) > 0);
    s.shot("filldemo after the drag");
    // Saved in place, so quitting asks nothing: a new file renamed over the old one.
    const ino_t saved = e2e::inode_of(start);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(start) != saved;
    })));
    s.step("the box saved", e2e::boxes_of(start).size() == 1u, e2e::text_of(start));
    s.quit(run);
}

}  // namespace

}  // namespace filldemo_box_test
