// SPDX-License-Identifier: GPL-3.0-or-later
/* A person opens the file browser panel from a patcher window's Window menu in the real zolrt,
   types "dr" into its search field, sees the matching sound file's row and double-clicks it:
   a box for that file appears in the patcher, read back from the saved document. No indexer
   runs in this program, so the file database is made for the run in its settings folder, as
   an indexer leaves it there, holding one file that matches and one that does not. */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace file_browser_test {

namespace {

bool make_file_database(const std::string &file, const std::string &folder)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const std::string sql =
        "CREATE TABLE _things (_id INTEGER PRIMARY KEY, _filename TEXT, _path TEXT, _kind TEXT, "
        "_type TEXT, _typedesc TEXT, _status TEXT, _name TEXT, _desc TEXT, _package TEXT, "
        "_meta TEXT, _text TEXT, _tags TEXT, _added TEXT, _created TEXT, _modified TEXT, "
        "_icon TEXT, _aliasof TEXT, _refs TEXT, _filtertext TEXT);"
        "CREATE TABLE _environment (_key TEXT, _value TEXT);"
        "INSERT INTO _things (_filename, _path, _kind, _type, _status, _name, _meta) VALUES "
        "('drumloop.wav', '" + folder + "', 'audiofile', 'WAVE', '', 'drumloop', "
        "'{\"format\":\"WAVE\",\"duration\":4000,\"channels\":2}'),"
        "('bassline.wav', '" + folder + "', 'audiofile', 'WAVE', '', 'bassline', "
        "'{\"format\":\"WAVE\",\"duration\":4000,\"channels\":2}');";
    const bool made = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

// Pixels of area much darker than the panel's light ground: text drawn there.
int dark_pixels(const juce::Image &shown, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (shown.getPixelAt(x, y).getBrightness() < 0.45f) ++count;
    return count;
}

TEST(Desktop, TheFileBrowserFromTheWindowMenuInsertsTheFileFound)
{
    e2e::Scenario s("file_browser");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string home = s.folder + "/home";
    std::filesystem::create_directories(home);
    std::filesystem::remove(home + "/zoldb.db");
    ASSERT_TRUE(s.step("make the file database", make_file_database(home + "/zoldb.db", s.folder)));
    const std::string file = s.folder + "/browsed.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [100.0, 100.0, 640.0, 480.0],)"
                        << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file}, "", home);
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("browsed")));
    // The panel's window is a patcher window too: its canvas starts as far below its top.
    const int barHeight = s.canvasOrigin.y - s.windowBounds.getY();
    ASSERT_TRUE(s.step("unlock", s.key("ctrl+e")));
    // The Window menu's third item, under "Console" and "Inspector Window".
    ASSERT_TRUE(s.choose(3, {30, 67}, "File Browser"));
    ASSERT_TRUE(s.step("the panel opens titled for its category", s.window("Audio", false)));
    s.canvasOrigin = {s.windowBounds.getX(), s.windowBounds.getY() + barHeight};
    const juce::Rectangle<int> title(s.screen_of({5, 3}), s.screen_of({70, 23}));
    ASSERT_TRUE(s.until("the panel shows its title", [&](const juce::Image &shown) {
        return dark_pixels(shown, title) > 20;
    }));
    // The search field right of the title, a row of the results list under the header.
    ASSERT_TRUE(s.step("click the search field", s.click({200, 14})));
    ASSERT_TRUE(s.step("type dr", s.type("dr")));
    const juce::Rectangle<int> firstRow(s.screen_of({130, 62}), s.screen_of({300, 80}));
    const juce::Rectangle<int> secondRow(s.screen_of({130, 84}), s.screen_of({300, 102}));
    juce::Image found;
    ASSERT_TRUE(s.until("one row shows the drum loop", [&](const juce::Image &shown) {
        return dark_pixels(shown, firstRow) > 20 && dark_pixels(shown, secondRow) == 0;
    }, &found));
    ASSERT_TRUE(s.step("double-click the row", s.click({180, 71}, 2)));
    // Back to the patcher, which closes the panel, to save it.
    ASSERT_TRUE(s.step("the patcher window again", s.window("browsed")));
    ASSERT_TRUE(s.step("click the patcher's empty corner", s.click({600, 420})));
    ASSERT_TRUE(s.step("save", s.key("ctrl+s")));
    ASSERT_TRUE(s.until("the saved patcher holds a box for the file", [&](const juce::Image &) {
        const auto boxes = e2e::boxes_of(file);
        // An audio file's first drop action: a player box with the file as its source.
        return boxes.size() == 1 && boxes[0].text.rfind("playlist~ ", 0) == 0 &&
               boxes[0].text.find("drumloop.wav") != std::string::npos;
    }));
    ASSERT_TRUE(s.quit(run));
}

}  // namespace

}  // namespace file_browser_test
