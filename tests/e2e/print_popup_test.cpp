// SPDX-License-Identifier: GPL-3.0-or-later
/* A person has a print box show what it prints in a bubble, in the real zolrt: in a patcher
   holding a message box, a double-click makes a "print @popup 1" box, a drag wires the
   message's outlet to its inlet, the lock key command locks the patcher, and a click on the
   message box prints its text: the line reaches the program's output and a bubble shows over
   the canvas just right of the print box, where there was none before. The save key command
   keeps the edit and the quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace print_popup_test {

namespace {

using e2e::count_of;

// Pixels of the area that are not the canvas's colour.
int marked_pixels(const juce::Image &shown, juce::Rectangle<int> area, juce::Colour canvas)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += e2e::near(shown.getPixelAt(x, y), canvas, 12) ? 0 : 1;
    return n;
}

TEST(Desktop, APrintBoxShowsWhatItPrintsInABubble)
{
    e2e::Scenario s("print_popup");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/popup.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 460.0, 340.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "shown in a bubble",)"
        << R"( "patching_rect": [60.0, 40.0, 140.0, 22.0]}}], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("popup")));
    const juce::Rectangle<int> messageRect(60, 40, 140, 22);
    ASSERT_TRUE(s.until("message box drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, messageRect + s.canvasOrigin, s.canvas);
    }));
    ASSERT_TRUE(s.step("focus the window", s.click({380, 300})));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));

    const juce::Point<int> printAt{60, 140}, away{380, 300};
    ASSERT_TRUE(s.step("make the print box", s.make_box(printAt, "print @popup 1", away)));
    const juce::Rectangle<int> printRect(printAt.x, printAt.y, 40, 20);
    ASSERT_TRUE(s.until("print box drawn where clicked", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, printRect + s.canvasOrigin, s.canvas);
    }));
    // Outlet 0 sits at the bottom left of the message box, inlet 0 at the top left of print.
    const juce::Point<int> fromMessage{messageRect.getX() + 5, messageRect.getBottom() - 2};
    ASSERT_TRUE(s.step("wire the message to print",
                       s.drag(fromMessage, printAt + juce::Point<int>(5, 2))));
    ASSERT_TRUE(s.step("click the empty canvas", s.click(away)));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("locked: no inlet handles", [&](const juce::Image &shown) {
        return e2e::handle_pixels(shown, printRect + s.canvasOrigin) == 0;
    }));

    // Right of the print box (as wide as its text, about 100 pixels), the side with the most
    // room, where the bubble will point from.
    const juce::Rectangle<int> beside =
        juce::Rectangle<int>(printAt.x + 115, printRect.getY() - 12, 120,
                             printRect.getHeight() + 24) + s.canvasOrigin;
    const int before = marked_pixels(s.shot("before the click"), beside, s.canvas);
    s.step("nothing beside the print box yet", before < 10, std::to_string(before));

    ASSERT_TRUE(s.step("click the message box", s.click(messageRect.getCentre())));
    ASSERT_TRUE(s.step("its text is printed", e2e::folder_until(s.folder, [&] {
        return count_of(run.output(), "print: shown in a bubble\n") == 1u;
    }), run.output()));
    juce::Image bubble;
    ASSERT_TRUE(s.until("a bubble shows beside the print box", [&](const juce::Image &shown) {
        return marked_pixels(shown, beside, s.canvas) > 400;
    }, &bubble));
    s.shot("the bubble");
    // Saved in place, so quitting asks nothing: a new file renamed over the old one.
    const ino_t saved = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != saved;
    })));
    s.quit(run);
}

}  // namespace

}  // namespace print_popup_test
