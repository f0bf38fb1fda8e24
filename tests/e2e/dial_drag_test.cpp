// SPDX-License-Identifier: GPL-3.0-or-later
/* A person makes a dial in the real zolrt and turns it: the file opens locked, the lock key command
   unlocks it, "dial" typed into a new box becomes a 40 x 40 dial, the key locks it again, and a drag up
   from the dial's centre raises its value: the needle's pixels move (the value arc grows from
   the lower left round the circle). The save key command saves the dial; the quit key command
   ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace dial_drag_test {

namespace {

TEST(Desktop, TypingDialMakesADialThatADragTurns)
{
    e2e::Scenario s("dial_drag");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/dials.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
                        << R"( "rect": [200.0, 200.0, 360.0, 260.0], "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("dials")));
    ASSERT_TRUE(s.step("focus the window", s.click({300, 220})));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    const juce::Point<int> dialAt{60, 60}, away{300, 220};
    const juce::Rectangle<int> dialArea = juce::Rectangle<int>(dialAt.x, dialAt.y, 40, 40) +
                                          s.canvasOrigin;
    ASSERT_TRUE(s.step("make the dial box", s.make_box(dialAt, "dial", away)));
    juce::Image made;
    ASSERT_TRUE(s.until("a dial is drawn where clicked", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, dialArea, s.canvas);
    }, &made));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    juce::Image locked;
    ASSERT_TRUE(s.until("locked: no inlet or outlet handles", [&](const juce::Image &shown) {
        return e2e::handle_pixels(shown, dialArea) == 0 && e2e::outlet_pixels(shown, dialArea) == 0;
    }, &locked));
    s.shot("before the drag");
    const juce::Point<int> centre = dialAt + juce::Point<int>(20, 20);
    ASSERT_TRUE(s.step("drag the dial up", s.drag(centre, centre - juce::Point<int>(0, 40))));
    ASSERT_TRUE(s.until("the needle moves", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, locked, dialArea) > 20;
    }));
    s.shot("after the drag");
    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    s.step("the dial saved", e2e::count_of(e2e::text_of(file), "\"dial\"") == 1u);
    s.quit(run);
}

}  // namespace

}  // namespace dial_drag_test
