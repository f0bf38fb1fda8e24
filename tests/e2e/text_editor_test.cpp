// SPDX-License-Identifier: GPL-3.0-or-later
/* A script named on zolrt's command line opens in a text editor window titled by its file: the
   window paints its text, a click into it and typing put a line at the end, the save key
   command writes the file (its lines broken with CR LF, as text files are), and the quit key
   command ends the program from this window. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace text_editor_test {

namespace {

TEST(Desktop, AScriptFromTheCommandLineIsTypedIntoAndSaved)
{
    e2e::Scenario s("text_editor");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/script.js";
    std::ofstream(file, std::ios::binary) << "var a = 1;\n";

    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("script.js", false)));
    // Painted: the text area, below the last line, is the editor's background, not black.
    const juce::Point<int> below = s.windowBounds.getPosition() + juce::Point<int>(200, 200);
    ASSERT_TRUE(s.until("the editor is painted", [&](const juce::Image &screen) {
        return !e2e::near(screen.getPixelAt(below.x, below.y), juce::Colours::black, 8);
    }));
    s.canvasOrigin = s.windowBounds.getPosition();
    ASSERT_TRUE(s.step("click below the text", s.click({200, 200})));
    ASSERT_TRUE(s.step("type a line", s.type("var b = 2;")));
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s")));
    const std::string saved = "var a = 1;\r\nvar b = 2;";
    s.step("the file holds the typed line", e2e::folder_until(s.folder, [&] {
        return e2e::text_of(file) == saved;
    }), e2e::text_of(file));
    s.shot("the saved script");
    // The application's shortcut keys work from this window too.
    s.quit(run);
}

}  // namespace

}  // namespace text_editor_test
