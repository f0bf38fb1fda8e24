// SPDX-License-Identifier: GPL-3.0-or-later
/* A person opens the MIDI Setup window from a patcher in the real zolrt: a click on a message
   box "; zol midisetup" in the locked patcher sends the application its "midisetup", and the
   window titled "MIDI Setup" comes up. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace midisetup_open_test {

namespace {

TEST(Desktop, AMessageBoxOpensTheMidiSetupWindow)
{
    e2e::Scenario s("midisetup_open");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/setup.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 400.0, 300.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "message", "text": "; zol midisetup",)"
        << R"( "patching_rect": [60.0, 60.0, 120.0, 22.0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("setup")));
    const juce::Rectangle<int> messageRect(60, 60, 120, 22);
    ASSERT_TRUE(s.until("message box drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, messageRect + s.canvasOrigin, s.canvas);
    }));
    ASSERT_TRUE(s.step("click the message box", s.click(messageRect.getCentre())));
    ASSERT_TRUE(s.step("the MIDI Setup window shows", s.window("MIDI Setup")));
    s.shot("midi setup window");
    s.quit(run);
}

}  // namespace

}  // namespace midisetup_open_test
