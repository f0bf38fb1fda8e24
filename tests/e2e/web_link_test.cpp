// SPDX-License-Identifier: GPL-3.0-or-later
/* A person clicks a link on a page of the documentation shown in a web box of the real zolrt:
   the program runs from a folder of its own (a copy of the program folder whose documentation
   holds the page), opens a patcher whose web box reads the page, and a click on the link, a
   "zol:" link that opens another patcher, brings up that patcher's window. The quit key command
   ends the run cleanly. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/scenario.h"
#include "support/scoped_env.h"

namespace web_link_test {

namespace {

namespace fs = std::filesystem;

// A program folder beside the build's: its own copy of zolrt, whose resources folder holds the
// documentation folder given, and links to everything else the build's folder holds.
std::string program_with_documentation(const std::string &folder, const std::string &page)
{
    const fs::path from = fs::path(ZOLRT_PATH).parent_path();
    const fs::path to = fs::path(folder) / "program";
    std::error_code failed;
    fs::create_directories(to / "resources" / "docs", failed);
    for (const auto &entry : fs::directory_iterator(from, failed)) {
        const std::string name = entry.path().filename().string();
        if (name == "zolrt" || name == "resources") continue;
        fs::create_directory_symlink(entry.path(), to / name, failed);
    }
    for (const auto &entry : fs::directory_iterator(from / "resources", failed))
        fs::create_directory_symlink(entry.path(), to / "resources" / entry.path().filename(),
                                     failed);
    fs::copy_file(ZOLRT_PATH, to / "zolrt", fs::copy_options::overwrite_existing, failed);
    std::ofstream(to / "resources" / "docs" / "page.html") << page;
    return (to / "zolrt").string();
}

// Each '/' as %2F: a link's message splits its text at slashes.
std::string escaped_slashes(const std::string &text)
{
    std::string out;
    for (char c : text) out += c == '/' ? std::string("%2F") : std::string(1, c);
    return out;
}

TEST(Desktop, AZolLinkOnADocumentationPageOpensTheWindowItNames)
{
    e2e::Scenario s("web_link");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string second = s.folder + "/second.zolpat";
    std::ofstream(second)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [560.0, 120.0, 300.0, 200.0], "boxes": [], "lines": []}})";
    // A heading, and below it the link as a wide green block the click lands on.
    const std::string page =
        "<!DOCTYPE html><html><head><style>html, body { margin: 0; height: 100%;"
        " background: #ffffff; font-family: sans-serif; } h1 { font-size: 18px; margin: 10px; }"
        " a { position: absolute; left: 0; right: 0; top: 50px; height: 120px;"
        " background: #00ff00; color: #000000; font-size: 16px; text-align: center;"
        " line-height: 120px; }</style></head><body><h1>Zol documentation</h1>"
        "<a href=\"zol:openfile/second/" + escaped_slashes(second) +
        "\">Open the second patcher</a></body></html>";
    const std::string program = program_with_documentation(s.folder, page);
    ASSERT_TRUE(s.step("program folder", fs::exists(program)));
    const fs::path docs = fs::path(program).parent_path() / "resources" / "docs";
    const std::string address = "file://" + (docs / "page.html").string();
    const std::string file = s.folder + "/web.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [100.0, 100.0, 420.0, 340.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "jweb", "url": ")" << address << R"(",)"
        << R"( "patching_rect": [20.0, 20.0, 300.0, 200.0]}}], "lines": []}})";

    // The browser tells a page's kind from the system's shared data, which the test programs'
    // own shared-data folder does not hold.
    ScopedEnv data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    ZolrtRun run(s.x, s.folder, {file}, program);
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("web")));
    const juce::Rectangle<int> boxRect(20, 20, 300, 200);
    const juce::Rectangle<int> linkRect(20, 70, 300, 120);  // the link, in the box
    ASSERT_TRUE(s.until("the page shows in the box", [&](const juce::Image &shown) {
        const juce::Rectangle<int> link = linkRect + s.canvasOrigin;
        const juce::Rectangle<int> heading(boxRect.getX() + 250, boxRect.getY() + 10, 10, 10);
        for (const auto at : {link.getTopLeft() + juce::Point<int>(10, 10),
                              link.getBottomRight() - juce::Point<int>(10, 10)})
            if (!e2e::near(shown.getPixelAt(at.x, at.y), juce::Colour(0xff00ff00), 24))
                return false;
        const juce::Point<int> white = (heading + s.canvasOrigin).getCentre();
        return e2e::near(shown.getPixelAt(white.x, white.y), juce::Colours::white, 24);
    }));
    s.shot("the page with its link");
    ASSERT_TRUE(s.step("click the link", s.click(linkRect.getCentre())));
    ASSERT_TRUE(s.step("the second patcher's window", s.window("second")));
    s.shot("after the click");
    s.step("the link was not refused", e2e::count_of(run.output(), "not allowed") == 0u,
           run.output());
    s.quit(run);
}

}  // namespace

}  // namespace web_link_test
