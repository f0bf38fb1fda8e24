// SPDX-License-Identifier: GPL-3.0-or-later
/* A person selects a box in the real zolrt and opens the inspector from the Window menu: a
   floating window titled for the box shows its attribute rows on the inspector's dark ground,
   with the line under the tab row; selecting the other box changes the rows, and ticking
   that box's "Hide on Lock" row hides it in the locked patcher and in the saved file. Read
   from the screen. */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace inspector_window_test {

namespace {

// Pixels of area much lighter than its darkest: the rows' text on the dark ground.
int light_pixels(const juce::Image &shown, juce::Rectangle<int> area)
{
    int lightest = 0, darkest = 255, count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const int r = shown.getPixelAt(x, y).getRed();
            darkest = std::min(darkest, r);
            lightest = std::max(lightest, r);
        }
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (shown.getPixelAt(x, y).getRed() > darkest + 60) ++count;
    return lightest > darkest ? count : 0;
}

TEST(Desktop, TheInspectorWindowFromTheWindowMenuFollowsTheSelectedBox)
{
    e2e::Scenario s("inspector_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/inspected.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [100.0, 100.0, 500.0, 300.0],)"
                        << R"( "boxes": [{"box": {"id": "obj-1", "zolclass": "message",)"
                        << R"( "patching_rect": [60, 60, 120, 22], "text": "hello"}},)"
                        << R"( {"box": {"id": "obj-2", "zolclass": "comment",)"
                        << R"( "patching_rect": [300, 30, 120, 22], "text": "a comment"}}],)"
                        << R"( "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("inspected")));
    ASSERT_TRUE(s.step("unlock", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("select the message box", s.click({120, 71})));
    // The Window menu's second item, "Inspector Window", one row under "Console".
    ASSERT_TRUE(s.choose(3, {30, 45}, "Inspector Window"));
    // The patcher window's place is kept: the inspector covers part of its canvas.
    const juce::Rectangle<int> patcherBounds = s.windowBounds;
    const juce::Point<int> patcherCanvas = s.canvasOrigin;
    const std::string patcherId = s.windowId;
    ASSERT_TRUE(s.step("the inspector window opens titled for the box",
                       s.window("message inspector", false)));
    const juce::Rectangle<int> inspector = s.windowBounds;
    // The rows under the tab row: labels and section names drawn light on the dark ground.
    const juce::Rectangle<int> rows(inspector.getX() + 4, inspector.getY() + 32,
                                    inspector.getWidth() - 8, 150);
    juce::Image first;
    ASSERT_TRUE(s.until("the box's rows show", [&](const juce::Image &shown) {
        return light_pixels(shown, rows) > 150;
    }, &first));
    // The line under the tabs, one row lighter than the tab row above it: its box may be
    // painted a frame after the rows, so it is waited for.
    const int lineY = inspector.getY() + 29;
    ASSERT_TRUE(s.until("the tab line is drawn", [&](const juce::Image &shown) {
        const juce::Colour line = shown.getPixelAt(inspector.getCentreX(), lineY);
        const juce::Colour above = shown.getPixelAt(inspector.getCentreX(), lineY - 4);
        return line.getRed() > above.getRed() + 20;
    }, &first));
    // Another selection: the rows follow.
    s.windowBounds = patcherBounds;
    s.canvasOrigin = patcherCanvas;
    s.windowId = patcherId;
    ASSERT_TRUE(s.step("select the comment", s.click({340, 41})));
    juce::Image followed;
    ASSERT_TRUE(s.until("the rows follow the selection", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, first, rows) > 100;
    }, &followed));
    // The comment's first row, "Hide on Lock": its check box set in the inspector hides the
    // comment once the patcher is locked.
    const juce::Point<int> check(inspector.getX() + 171, inspector.getY() + 65);
    ASSERT_TRUE(s.step("tick Hide on Lock", s.x.xdotool({"mousemove", "--sync",
                                                          std::to_string(check.x),
                                                          std::to_string(check.y), "click", "1"})));
    ASSERT_TRUE(s.until("the check box is ticked", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, followed, {check.x - 8, check.y - 8, 16, 16}) > 6;
    }));
    const juce::Rectangle<int> comment(s.screen_of({304, 34}), s.screen_of({400, 48}));
    ASSERT_TRUE(s.step("click the empty canvas", s.click({200, 60})));
    juce::Image shown_before = s.shot("comment shown");
    ASSERT_TRUE(s.step("lock", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("the locked patcher hides the comment", [&](const juce::Image &shown) {
        // The canvas where nothing lies (its lower right is under the inspector).
        const juce::Point<int> empty = s.screen_of({20, 20});
        const juce::Colour canvas = shown.getPixelAt(empty.x, empty.y);
        return e2e::changed_pixels(shown, shown_before, comment) > 30 &&
               !e2e::drawn_over(shown, comment, canvas);
    }));
    // The change is the document's: saved, the comment keeps it.
    ASSERT_TRUE(s.step("save", s.key("ctrl+s")));
    ASSERT_TRUE(s.until("the saved comment hides on lock", [&](const juce::Image &) {
        return e2e::count_of(e2e::text_of(file), "\"hidden\" : 1") == 1;
    }));
    ASSERT_TRUE(s.quit(run));
}

}  // namespace

}  // namespace inspector_window_test
