// SPDX-License-Identifier: GPL-3.0-or-later
/* A person meets the message bar in the real zolrt: a message box cabled to itself sends to
   itself until the stack overflows when it is clicked; the patcher window shows the bar above
   its canvas with the error, and a click on the bar's round close button takes it away again.
   The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace message_bar_test {

namespace {

// The bar's yellow, which nothing else in a patcher window shows.
bool bar_colour(juce::Colour c)
{
    return e2e::near(c, juce::Colour(253, 237, 165), 20) && c.getBlue() < 200;
}

TEST(Desktop, AStackOverflowShowsTheMessageBarAndItsCloseButtonTakesItAway)
{
    e2e::Scenario s("message_bar");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/loop.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 480.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "bang",)"
        << R"( "patching_rect": [60.0, 80.0, 60.0, 22.0]}}],)"
        << R"( "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-1", 0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("loop")));
    const juce::Rectangle<int> messageRect(60, 80, 60, 22);
    ASSERT_TRUE(s.until("message box drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, messageRect + s.canvasOrigin, s.canvas);
    }));
    // The bar pushes the canvas down from where it began: its top rows are where the canvas's
    // were.
    const juce::Point<int> barRow = s.canvasOrigin + juce::Point<int>(6, 4);
    juce::Image before = s.shot("before the click");
    ASSERT_FALSE(bar_colour(before.getPixelAt(barRow.x, barRow.y)));
    ASSERT_TRUE(s.step("click the message box", s.click(messageRect.getCentre())));
    // Its close button: the grey disc nearest the window's right edge, on the bar's middle
    // row. The bar slides in: it counts as shown once the disc is in its place.
    const int middle = s.canvasOrigin.y + 13;
    auto grey = [](juce::Colour c) { return e2e::near(c, juce::Colour(128, 128, 128), 12); };
    auto close_x = [&](const juce::Image &screen) {
        for (int x = s.windowBounds.getRight() - 1; x > s.windowBounds.getCentreX(); --x)
            if (grey(screen.getPixelAt(x, middle)) && grey(screen.getPixelAt(x - 2, middle)))
                // Inside the disc, clear of its rim; the disc must span the rows around the
                // middle, which it does only once the bar stopped sliding.
                return grey(screen.getPixelAt(x - 4, middle - 4)) &&
                               grey(screen.getPixelAt(x - 4, middle + 4))
                           ? x - 4
                           : -1;
        return -1;
    };
    int closeX = -1;
    ASSERT_TRUE(s.until("the message bar shows", [&](const juce::Image &screen) {
        if (!bar_colour(screen.getPixelAt(barRow.x, barRow.y)) ||
            !bar_colour(screen.getPixelAt(barRow.x + 200, barRow.y)))
            return false;
        closeX = close_x(screen);
        return closeX > 0;
    }));
    ASSERT_TRUE(s.step("click the close button",
                       s.click(juce::Point<int>(closeX, middle) - s.canvasOrigin)));
    ASSERT_TRUE(s.until("the message bar is gone", [&](const juce::Image &screen) {
        return !bar_colour(screen.getPixelAt(barRow.x, barRow.y)) &&
               !bar_colour(screen.getPixelAt(barRow.x + 200, barRow.y));
    }));
    s.quit(run);
}

}  // namespace

}  // namespace message_bar_test
