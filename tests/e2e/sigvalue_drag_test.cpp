// SPDX-License-Identifier: GPL-3.0-or-later
/* A person watches and drags signal number boxes in the real zolrt, whose audio runs on the
   timer-driven null device: a locked patcher holds a number box in output mode sending 0.5 as
   a signal into a number box in monitor mode and a level meter, and a two-channel box sending
   0.25 and 0.75 into another that shows its channel dots. A click on "; dsp start" starts the
   audio: the monitoring box's digits change to the signal's. A drag up on the sending box's
   whole digits raises its number: its digits change on screen, and the monitoring box's
   follow. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace sigvalue_drag_test {

namespace {

std::string box(const char *id, const char *zolclass, double x, double y, double w, double h,
                const std::string &more)
{
    return std::string(R"({"box": {"id": ")") + id + R"(", "zolclass": ")" + zolclass +
           R"(", "patching_rect": [)" + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(w) + ", " + std::to_string(h) + "]" + more + "}}";
}

std::string cord(const char *from, const char *to)
{
    return std::string(R"({"patchline": {"source": [")") + from + R"(", 0], "destination": [")" +
           to + R"(", 0]}})";
}

TEST(Desktop, DraggingASignalNumberBoxChangesItsDigits)
{
    e2e::Scenario s("sigvalue_drag");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/sigvalue.zolpat";
    const std::string output = R"(, "allow": 1, "mode": 1, "fontsize": 12.0)";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 420.0, 320.0], "boxes": [)"
        << box("obj-1", "message", 40, 20, 90, 22, R"(, "text": "; dsp start")") << ", "
        << box("obj-2", "sigvalue~", 40, 70, 70, 18, output + R"(, "sig": [0.5])") << ", "
        << box("obj-3", "sigvalue~", 40, 130, 70, 18, R"(, "allow": 2, "fontsize": 12.0)")
        << ", " << box("obj-4", "levelbar~", 140, 130, 80, 13, "") << ", "
        << box("obj-5", "kx.sigvalue~", 240, 70, 70, 33,
               output + R"(, "chans": 2, "sig": [0.25, 0.75])")
        << ", "
        << box("obj-6", "kx.sigvalue~", 240, 130, 70, 33, R"(, "allow": 2, "fontsize": 12.0)")
        << R"(], "lines": [)" << cord("obj-2", "obj-3") << ", " << cord("obj-2", "obj-4") << ", "
        << cord("obj-5", "obj-6") << "]}}";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("sigvalue")));
    // The digits of a box: right of its icon, inside its margins.
    auto digits = [&](juce::Point<int> corner) {
        const juce::Point<int> at = s.screen_of(corner + juce::Point<int>(20, 3));
        return juce::Rectangle<int>(at.x, at.y, 46, 12);
    };
    const juce::Point<int> sending(40, 70), monitoring(40, 130);
    juce::Image still;
    ASSERT_TRUE(s.until("the boxes are drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(s.screen_of(sending).x,
                                                            s.screen_of(sending).y, 70, 18),
                               s.canvas);
    }, &still));
    ASSERT_TRUE(s.step("click the message", s.click({85, 31})));
    ASSERT_TRUE(s.until("audio runs: the monitoring box shows the signal",
                        [&](const juce::Image &shown) {
                            return e2e::changed_pixels(shown, still, digits(monitoring)) > 6;
                        }));
    juce::Image running = s.shot("running");
    // Whole digits: the first character after the icon.
    ASSERT_TRUE(s.step("drag the sending box up",
                       s.drag(sending + juce::Point<int>(22, 9), sending + juce::Point<int>(22, -11))));
    juce::Image dragged;
    ASSERT_TRUE(s.until("the sending box's digits change", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, running, digits(sending)) > 6;
    }, &dragged));
    ASSERT_TRUE(s.until("the monitoring box follows", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, running, digits(monitoring)) > 6;
    }));
    s.quit(run);
}

}  // namespace

}  // namespace sigvalue_drag_test
