// SPDX-License-Identifier: GPL-3.0-or-later
/* A person clicks a message box in the real zolrt: a small patcher holds a message box whose
   cord leads to a "print" box; once the window is open and drawn, the lock key command unlocks
   and locks it again, a click on the message box sends its text, and the print box's line
   shows in the program's output, and the box stays closed to typing: after a click on the
   empty canvas a second click prints it again. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace message_click_test {

namespace {

using e2e::count_of;

TEST(Desktop, AClickOnAMessageBoxInALockedPatcherPrintsIt)
{
    e2e::Scenario s("message_click");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/message.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 400.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "hello from a click",)"
        << R"( "patching_rect": [60.0, 60.0, 140.0, 22.0]}},)"
        << R"({"box": {"id": "obj-2", "zolclass": "newobj", "text": "print",)"
        << R"( "patching_rect": [60.0, 160.0, 40.0, 22.0]}}],)"
        << R"( "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("message")));
    const juce::Rectangle<int> messageRect(60, 60, 140, 22);
    ASSERT_TRUE(s.until("message box drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, messageRect + s.canvasOrigin, s.canvas);
    }));
    s.step("nothing printed before the click",
           count_of(run.output(), "print: hello from a click") == 0u, run.output());

    // A document opens locked; the lock key command unlocks it and locks it again, as a
    // person who has just edited it does.
    const juce::Rectangle<int> printRect(60, 160, 30, 20);
    ASSERT_TRUE(s.step("focus the window", s.click({300, 250})));
    juce::Image locked;  // the lets as the locked view draws them
    ASSERT_TRUE(s.until("locked view drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, printRect + s.canvasOrigin, s.canvas);
    }, &locked));
    auto handles = [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, locked, e2e::inlet_rows(printRect + s.canvasOrigin));
    };
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("unlocked: inlet handles show",
                        [&](const juce::Image &shown) { return handles(shown) > 0; }));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("locked: no inlet handles",
                        [&](const juce::Image &shown) { return handles(shown) == 0; }));
    ASSERT_TRUE(s.step("click the message box", s.click(messageRect.getCentre())));
    ASSERT_TRUE(s.step("its text is printed", e2e::folder_until(s.folder, [&] {
        return count_of(run.output(), "print: hello from a click\n") == 1u;
    }), run.output()));
    s.shot("after the click");
    // Between two clicks on the box, one on the empty canvas: it prints nothing, and the
    // pointer moves away, as a hand does.
    ASSERT_TRUE(s.step("click the empty canvas", s.click({300, 250})));
    ASSERT_TRUE(s.step("click it again", s.click(messageRect.getCentre())));
    ASSERT_TRUE(s.step("printed once more", e2e::folder_until(s.folder, [&] {
        return count_of(run.output(), "print: hello from a click\n") == 2u;
    }), run.output()));
    s.quit(run);
    s.step("printed twice in all",
           count_of(run.output(), "print: hello from a click\n") == 2u, run.output());
}

}  // namespace

}  // namespace message_click_test
