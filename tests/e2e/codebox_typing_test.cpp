// SPDX-License-Identifier: GPL-3.0-or-later
/* A person makes a code box in the real zolrt, clicks into its editing area in the unlocked
   patcher, types a line of expression code and clicks away; the line is drawn in the box, and
   the saved document holds it as the box's "code". */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace codebox_typing_test {

namespace {

TEST(Desktop, ALineTypedIntoACodeBoxIsSavedAsItsCode)
{
    e2e::Scenario s("codebox_typing");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/code.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [100.0, 100.0, 520.0, 420.0],)"
                        << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("code")));
    ASSERT_TRUE(s.step("focus the window", s.click({400, 380})));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));

    // The box at 40, 40, 300 by 160: its editing area from 16 pixels below its top.
    const std::string text = "codebox @syntax .qubexpr @patching_rect 40 40 300 160";
    ASSERT_TRUE(s.step("make the code box", s.make_box({40, 40}, text, {400, 380})));
    juce::Image empty;
    ASSERT_TRUE(s.until("the code box drawn", [&](const juce::Image &screen) {
        return e2e::drawn_over(screen, juce::Rectangle<int>(60, 70, 200, 60) + s.canvasOrigin,
                               s.canvas);
    }, &empty));
    ASSERT_TRUE(s.step("click into the editing area", s.click({120, 70})));
    const std::string line = "out1 = in1 * 2;";
    ASSERT_TRUE(s.step("type a line", s.type(line)));
    ASSERT_TRUE(s.until("the line drawn", [&](const juce::Image &screen) {
        return e2e::changed_pixels(screen, empty,
                                   juce::Rectangle<int>(80, 56, 120, 14) + s.canvasOrigin) > 20;
    }));
    s.shot("the code box with its line");
    ASSERT_TRUE(s.step("click away", s.click({400, 380})));

    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(file) != before;
    })));
    const std::string saved = e2e::text_of(file);
    s.step("the line saved as the box's code",
           saved.find("\"code\"") != std::string::npos &&
               saved.find(line) != std::string::npos,
           saved);
    s.quit(run);
}

}  // namespace

}  // namespace codebox_typing_test
