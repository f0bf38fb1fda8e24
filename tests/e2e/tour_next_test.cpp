// SPDX-License-Identifier: GPL-3.0-or-later
/* A person takes a guided tour in the real zolrt: a click on the message "; zol showtour"
   with a tour file of two stops opens the tour window on its first stop, whose reddish
   background shows under the tour's dimmed overlay; a click on the stop's "next" button moves
   to the second stop, whose background is bluish. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace tour_next_test {

namespace {

void write_stop(const std::string &file, const char *colour, bool withNext)
{
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [0, 0, 300, 200],)"
                        << R"( "bgcolor": [)" << colour << R"(], "boxes": [)"
                        << (withNext ? R"({"box": {"id": "obj-1", "zolclass": "tourbutton",)"
                                       R"( "identifier": "next", "patching_rect": [100, 80, 100, 40]}})"
                                     : "")
                        << "]}}";
}

// A colour of the tour window's canvas, away from the stop's button.
juce::Colour canvas_at(const e2e::Scenario &s, const juce::Image &screen)
{
    const juce::Point<int> at = s.screen_of({40, 40});
    return screen.getPixelAt(at.x, at.y);
}

TEST(Desktop, ATourMovesToItsNextStop)
{
    e2e::Scenario s("tour_next");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string one = s.folder + "/tour_stop_one.zolpat";
    const std::string two = s.folder + "/tour_stop_two.zolpat";
    write_stop(one, "0.8, 0.2, 0.2, 1.0", true);
    write_stop(two, "0.2, 0.2, 0.8, 1.0", false);
    const std::string tour = s.folder + "/e2e.zoltour";
    std::ofstream(tour) << R"({"title": "E2E Tour", "size": [400, 300], "stops": [)"
                        << R"({"id": "one", "patcher": ")" << one << R"("},)"
                        << R"({"id": "two", "patcher": ")" << two << R"("}]})";
    const std::string file = s.folder + "/tourstart.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [200.0, 200.0, 420.0, 160.0],)"
                        << R"( "boxes": [{"box": {"id": "obj-1", "zolclass": "message",)"
                        << R"( "patching_rect": [40, 20, 300, 22], "text": "; zol showtour )"
                        << tour << R"("}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("tourstart")));
    ASSERT_TRUE(s.step("click the message", s.click({120, 31})));
    ASSERT_TRUE(s.step("the tour window opens", s.window("E2E Tour")));
    ASSERT_TRUE(s.until("the first stop shows", [&](const juce::Image &screen) {
        const juce::Colour c = canvas_at(s, screen);
        return c.getRed() > c.getBlue() + 20;
    }));
    // The 300 by 200 stop lies in the middle of the 400 by 300 window: its button at 150, 130.
    ASSERT_TRUE(s.step("click next", s.click({200, 150})));
    ASSERT_TRUE(s.until("the second stop shows", [&](const juce::Image &screen) {
        const juce::Colour c = canvas_at(s, screen);
        return c.getBlue() > c.getRed() + 20;
    }));
    s.quit(run);
}

}  // namespace

}  // namespace tour_next_test
