// SPDX-License-Identifier: GPL-3.0-or-later
/* A person keeps a number in a preset box in the real zolrt: in a locked patcher holding a
   number box and a preset box, the number is typed in, a shift-click on the first slot stores
   it (the slot turns from empty to stored), another number is typed, and a plain click on the
   slot brings the first number back on screen. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace preset_click_test {

namespace {

std::string box(const char *id, const char *zolclass, double x, double y, double w, double h)
{
    return std::string(R"({"box": {"id": ")") + id + R"(", "zolclass": ")" + zolclass +
           R"(", "patching_rect": [)" + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(w) + ", " + std::to_string(h) + "]}}";
}

TEST(Desktop, APresetBoxBringsANumberBack)
{
    e2e::Scenario s("preset_click");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/presets.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
                        << R"( "rect": [200.0, 200.0, 320.0, 240.0], "boxes": [)"
                        << box("obj-1", "number", 40, 30, 60, 22) << ", "
                        << box("obj-2", "preset", 40, 90, 100, 40) << R"(], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("presets")));
    const juce::Point<int> number(40, 30), slot(40 + 8, 90 + 8);
    const juce::Point<int> at = s.screen_of(number);
    const juce::Rectangle<int> digits(at.x, at.y, 60, 22);
    const juce::Point<int> square = s.screen_of(slot - juce::Point<int>(3, 3));
    const juce::Rectangle<int> slotArea(square.x, square.y, 6, 6);
    juce::Image empty;
    ASSERT_TRUE(s.until("the boxes are drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(s.screen_of({40, 90}).x,
                                                            s.screen_of({40, 90}).y, 100, 40),
                               s.canvas);
    }, &empty));
    auto enter = [&](const char *text) {
        return s.click(number + juce::Point<int>(30, 11)) && s.type(text) && s.key("Return");
    };
    ASSERT_TRUE(s.step("type 42 into the number box", enter("42")));
    juce::Image fortytwo;
    ASSERT_TRUE(s.until("the number shows 42", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, empty, digits) > 6;
    }, &fortytwo));
    const juce::Point<int> onSlot = s.screen_of(slot);
    ASSERT_TRUE(s.step("shift-click the first slot",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(onSlot.x),
                                    std::to_string(onSlot.y), "keydown", "shift", "click", "1",
                                    "keyup", "shift"})));
    // Shown after the keys before it, so with the number entered, no longer being typed.
    juce::Image stored;
    ASSERT_TRUE(s.until("the slot shows stored", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, empty, slotArea) > 20;
    }, &stored));
    s.shot("stored");
    ASSERT_TRUE(s.step("type 7 into the number box", enter("7")));
    juce::Image seven;
    ASSERT_TRUE(s.until("the number shows 7", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, fortytwo, digits) > 6;
    }, &seven));
    ASSERT_TRUE(s.step("click the first slot", s.click(slot)));
    ASSERT_TRUE(s.until("the number shows 42 again", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, seven, digits) > 6 &&
               e2e::changed_pixels(shown, stored, digits) == 0;
    }));
    s.shot("recalled");
    s.quit(run);
}

}  // namespace

}  // namespace preset_click_test
