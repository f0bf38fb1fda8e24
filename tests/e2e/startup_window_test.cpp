// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt started without a document shows a window with the menu bar, the console's,
   titled "Zol Runtime", wholly on the screen and of the program's window class, from which the
   key command for a new patcher opens one and the File menu's Examples submenu opens a bundled
   example, whose printed lines the console then shows; closed, the console comes back with its
   key command; what it writes while it starts names no missing Documents folder and no missing
   MIDI driver. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace startup_window_test {

namespace {

// A window title pattern for any of the bundled examples, which open titled by their names.
std::string any_example()
{
    std::string names;
    for (const auto &entry : std::filesystem::directory_iterator(ZOL_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".zolpat") continue;
        names += (names.empty() ? "" : "|") + entry.path().stem().string();
    }
    return "(" + names + ")";
}

TEST(Desktop, StartedWithoutADocumentItShowsTheConsoleWindow)
{
    e2e::Scenario s("startup_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    // Preferences of its own (its user folder is home), with the rendering switch off, which
    // is not the switch's default.
    std::filesystem::create_directories(s.folder + "/home");
    std::ofstream(s.folder + "/home/zolpreferences.zolpref")
        << "{\n  \"preferences\" : {\n    \"highdpirendering\" : 0\n  }\n}\n";
    ZolrtRun run(s.x, s.folder, {});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    // Where the console's window opens it may reach past a small screen's right edge: it is
    // found by its title and clicked well inside its left part.
    ASSERT_TRUE(s.step("console window shows", s.window("Zol Runtime", false)));
    // Every class start-up looks up is there, the file database's extension among them.
    s.step("start-up posts no bug report", run.output().find("bug: ") == std::string::npos,
           run.output().substr(0, 400));
    const juce::Rectangle<int> screen(0, 0, 1280, 1024);  // the session's screen
    s.step("console window wholly on the screen", screen.contains(s.windowBounds),
           s.windowBounds.toString().toStdString());
    const juce::Rectangle<int> console = s.windowBounds;
    const std::string consoleId = s.windowId;
    // The list below the menu bar, as it is before any patcher printed.
    const juce::Rectangle<int> list = console.withTrimmedTop(30).reduced(8);
    const juce::Image before = s.shot("the console at start");
    std::string windowClass;
    s.x.run({"xprop", "-id", s.windowId, "WM_CLASS"}, &windowClass);
    s.step("window class is the program's name",
           windowClass.find("\"zolrt\", \"zolrt\"") != std::string::npos, windowClass);
    const juce::Point<int> inside = s.windowBounds.getPosition() + juce::Point<int>(60, 120);
    ASSERT_TRUE(s.step("focus the console window",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(inside.x),
                                    std::to_string(inside.y), "click", "1"})));
    ASSERT_TRUE(s.step("new patcher key command", s.key("ctrl+n")));
    ASSERT_TRUE(s.step("untitled window opens", s.window("Untitled1")));
    s.shot("new patcher over the console");
    // The File menu's third item holds the examples the program brings; the keys walk to it,
    // open it and choose its first example.
    const juce::Point<int> file = s.windowBounds.getPosition() + juce::Point<int>(18, 10);
    ASSERT_TRUE(s.step("open the File menu",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(file.x),
                                    std::to_string(file.y), "click", "1"})));
    ASSERT_TRUE(s.step("walk to the Examples submenu",
                       s.key("Down") && s.key("Down") && s.key("Down") && s.key("Right")));
    s.shot("the Examples submenu");
    ASSERT_TRUE(s.step("choose the first example", s.key("Return")));
    std::string ids;
    s.step("an example opens", s.x.find_window("^" + any_example() + "$", &ids));
    s.shot("an example opened from the menu");
    // The example printed as it loaded: the console, brought to the front, shows more lines.
    ASSERT_TRUE(s.step("raise the console", s.x.xdotool({"windowraise", consoleId})));
    s.step("the console shows the printed lines", s.until("printed lines shown",
        [&](const juce::Image &shown) { return e2e::changed_pixels(shown, before, list) > 50; }));
    // Closed with the window's key command, it comes back with the console's.
    const juce::Point<int> inConsole = console.getPosition() + juce::Point<int>(60, 120);
    ASSERT_TRUE(s.step("focus the console again",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(inConsole.x),
                                    std::to_string(inConsole.y), "click", "1"})));
    ASSERT_TRUE(s.step("close key command", s.key("ctrl+w")));
    ASSERT_TRUE(s.step("the console window closes", s.until("console closed", [&](const juce::Image &) {
        std::string found;
        s.x.run({"xdotool", "search", "--onlyvisible", "--name", "^Zol Runtime$"}, &found);
        return found.find_first_not_of(" \n") == std::string::npos;
    })));
    ASSERT_TRUE(s.step("find the example window", s.x.find_window("^" + any_example() + "$", &ids)));
    const std::string example = ids.substr(0, ids.find('\n'));
    ASSERT_TRUE(s.step("focus the example window",
                       s.x.xdotool({"windowraise", example}) &&
                           s.x.xdotool({"windowfocus", "--sync", example})));
    ASSERT_TRUE(s.step("console key command", s.key("ctrl+m")));
    s.step("the console window opens again", s.window("Zol Runtime", false));
    s.shot("the console opened again");
    s.quit(run);
    const std::string out = run.output();
    s.step("no missing Documents folder reported",
           out.find("user-domain Documents folder") == std::string::npos, out);
    s.step("no missing MIDI driver reported",
           out.find("No midi driver folder") == std::string::npos, out);
    s.step("no restart asked for the preferences' rendering switch",
           out.find("restart Zol for High DPI rendering") == std::string::npos, out);
}

}  // namespace

}  // namespace startup_window_test
