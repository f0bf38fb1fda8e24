// SPDX-License-Identifier: GPL-3.0-or-later
/* A person types a sub-patcher box and zooms in the real zolrt: in an unlocked patcher a
   double-click makes a box, "p" opens the class-name list, " inner" is typed on with the list
   open and Return enters it; the save key command saves the file, which holds "p inner" as
   typed. Then the zoom keys (Ctrl+=, Ctrl+0, Ctrl+-) change how large the box shows on the
   screen, the sideways wheel scrolls the zoomed view sideways, and Actual Size brings it
   back. Last, a second box typed "metro 100 @act" takes "@active" from the list of the
   class's attributes with Down and Tab. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace typing_zoom_test {

namespace {

using e2e::Box;

// Pixels of the canvas area much darker than the canvas: the object boxes' bodies.
int dark_pixels(const juce::Image &screen, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += screen.getPixelAt(x, y).getBrightness() < 0.35f ? 1 : 0;
    return n;
}

// The left edge of the dark pixels of the area, or -1 with none.
int leftmost_dark(const juce::Image &screen, juce::Rectangle<int> area)
{
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (screen.getPixelAt(x, y).getBrightness() < 0.35f) return x;
    return -1;
}

TEST(Desktop, TypedSubPatcherBoxKeepsItsTextAndTheZoomKeysScaleTheView)
{
    e2e::Scenario s("typing_zoom");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/typing.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [100.0, 100.0, 500.0, 360.0],)"
                        << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("typing")));
    const std::string mainWindow = s.windowId;
    const juce::Point<int> away{420, 300};
    ASSERT_TRUE(s.step("focus the window", s.click(away)));
    // A document opens locked; the unlocked canvas shows its grid.
    const juce::Rectangle<int> gridArea = juce::Rectangle<int>(20, 20, 200, 200) + s.canvasOrigin;
    auto off_canvas = [&](const juce::Image &shown) {
        int n = 0;
        for (int y = gridArea.getY(); y < gridArea.getBottom(); ++y)
            for (int x = gridArea.getX(); x < gridArea.getRight(); ++x)
                n += e2e::near(shown.getPixelAt(x, y), s.canvas, 6) ? 0 : 1;
        return n;
    };
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("unlocked: the grid shows", [&](const juce::Image &shown) {
        return off_canvas(shown) > 50;
    }));

    // The list hangs below the new box as soon as a class name is begun.
    const juce::Point<int> at{100, 100};
    ASSERT_TRUE(s.step("double-click the empty canvas", s.click(at, 2)));
    ASSERT_TRUE(s.step("type p", s.type("p")));
    ASSERT_TRUE(s.until("the class-name list opens under the box", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(at.x + 2, at.y + 27, 40, 6) + s.canvasOrigin,
                               s.canvas);
    }));
    ASSERT_TRUE(s.step("type on with the list open", s.type(" inner")));
    ASSERT_TRUE(s.step("Return enters the box", s.key("Return")));
    // The new sub-patcher opens a window of its own; the keys go back to the document's.
    std::string inner;
    ASSERT_TRUE(s.step("the sub-patcher's window opens", s.x.find_window("inner|sub patch", &inner)));
    ASSERT_TRUE(s.step("the document's window on top with the keys",
                       s.x.xdotool({"windowraise", mainWindow}) &&
                           s.x.xdotool({"windowfocus", "--sync", mainWindow})));

    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    const std::vector<Box> boxes = e2e::boxes_of(file);
    ASSERT_TRUE(s.step("one box saved", boxes.size() == 1u, std::to_string(boxes.size())));
    s.step("the box keeps \"p inner\" as typed", boxes[0].text == "p inner", boxes[0].text);

    // The zoom keys: the box's dark body covers about zoom squared as many pixels.
    const juce::Rectangle<int> canvasArea(s.canvasOrigin.x, s.canvasOrigin.y,
                                          s.windowBounds.getRight() - s.canvasOrigin.x,
                                          s.windowBounds.getBottom() - s.canvasOrigin.y);
    const int actual = dark_pixels(s.shot("at actual size"), canvasArea);
    ASSERT_TRUE(s.step("the box shows", actual > 200, std::to_string(actual) + " dark pixels"));
    ASSERT_TRUE(s.step("zoom in three times", s.key("ctrl+equal") && s.key("ctrl+equal") &&
                                                  s.key("ctrl+equal")));
    ASSERT_TRUE(s.until("zoomed in to twice the size", [&](const juce::Image &shown) {
        return dark_pixels(shown, canvasArea) > 3 * actual;
    }));
    // X gives a sideways wheel as buttons 6 (left) and 7 (right): the view moves right, the box
    // left on the screen.
    const int left = leftmost_dark(s.shot("zoomed in"), canvasArea);
    const juce::Point<int> middle = s.screen_of({200, 150});
    ASSERT_TRUE(s.step("sideways wheel to the right",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(middle.x),
                                    std::to_string(middle.y), "click", "7"})));
    ASSERT_TRUE(s.until("the view scrolled sideways", [&](const juce::Image &shown) {
        const int now = leftmost_dark(shown, canvasArea);
        return now >= 0 && now < left;
    }));
    ASSERT_TRUE(s.step("actual size key", s.key("ctrl+0")));
    ASSERT_TRUE(s.until("back at actual size", [&](const juce::Image &shown) {
        const int n = dark_pixels(shown, canvasArea);
        return n > actual * 9 / 10 && n < actual * 11 / 10;
    }));
    ASSERT_TRUE(s.step("zoom out twice", s.key("ctrl+minus") && s.key("ctrl+minus")));
    ASSERT_TRUE(s.until("zoomed out to half the size", [&](const juce::Image &shown) {
        const int n = dark_pixels(shown, canvasArea);
        return n > 0 && n < actual / 2;
    }));
    // The view is smaller than the window's canvas area now: no black band is left beside or
    // below it.
    juce::Image zoomedOut = s.shot("zoomed out");
    int black = 0;
    for (int y = canvasArea.getY(); y < canvasArea.getBottom(); ++y)
        for (int x = canvasArea.getX(); x < canvasArea.getRight(); ++x)
            black += e2e::near(zoomedOut.getPixelAt(x, y), juce::Colours::black, 4) ? 1 : 0;
    s.step("no black band on the zoomed-out canvas", black < 20, std::to_string(black) + " black pixels");
    // In the zoomed-out view, after a class name the list offers its attributes: "metro 100
    // @act" lists those that begin with "act", Down puts the first in place of the typed word,
    // Tab accepts it.
    const juce::Point<int> second{100, 170};
    ASSERT_TRUE(s.step("double-click the canvas for a second box", s.click(second, 2)));
    ASSERT_TRUE(s.step("type metro 100 @act", s.type("metro 100 @act")));
    ASSERT_TRUE(s.until("the attribute list opens under the box", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown,
                               juce::Rectangle<int>(second.x + 2, second.y + 27, 40, 6) + s.canvasOrigin,
                               s.canvas);
    }));
    ASSERT_TRUE(s.step("Down and Tab take the attribute", s.key("Down") && s.key("Tab")));
    ASSERT_TRUE(s.step("a click away ends the edit", s.click(away)));
    const ino_t beforeSecond = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save again", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != beforeSecond;
    })));
    const std::vector<Box> both = e2e::boxes_of(file);
    s.step("the box holds the attribute taken from the list",
           e2e::box_with(both, "metro 100 @active") != nullptr, e2e::text_of(file));
    s.quit(run);
}

}  // namespace

}  // namespace typing_zoom_test
