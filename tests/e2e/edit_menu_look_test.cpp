// SPDX-License-Identifier: GPL-3.0-or-later
/* A person opens the Edit menu of a new patcher window of the real zolrt: the menu shows on
   the default theme's light ground, its rows split by separators (a dark line over a light
   one) and the commands that cannot run on an empty patcher greyed, their text far fainter
   than the theme's menu text. Read from the screen. */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace edit_menu_look_test {

namespace {

// The default theme's menu colours ("popupmenu_background", "popupmenu_text").
const juce::Colour menu_ground(0xFFC6C6C6u), menu_text(0xFF1A1A1Au);

bool about(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// The rows of area most of whose pixels are near the menu ground: the menu's extent.
juce::Rectangle<int> menu_area(const juce::Image &shown, juce::Rectangle<int> below)
{
    juce::Rectangle<int> found;
    for (int y = below.getY(); y < below.getBottom(); ++y)
        for (int x = below.getX(); x < below.getRight(); x += 2)
            if (about(shown.getPixelAt(x, y), menu_ground, 12)) {
                const juce::Rectangle<int> one(x, y, 1, 1);
                found = found.isEmpty() ? one : found.getUnion(one);
            }
    return found;
}

TEST(Desktop, TheEditMenuShowsItsSeparatorsAndGreyedRowsInTheThemesColours)
{
    e2e::Scenario s("edit_menu_look");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/look.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1,)"
                        << R"( "rect": [100.0, 100.0, 600.0, 400.0], "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("look")));
    const juce::Rectangle<int> bar(s.windowBounds.getX() + 1, s.windowBounds.getY() + 4,
                                   s.windowBounds.getWidth() - 2, 14);
    juce::Point<int> edit;
    juce::Image closed;
    ASSERT_TRUE(s.until("the bar shows its menus", [&](const juce::Image &shown) {
        edit = e2e::nth_word(shown, bar, 1);
        return edit.x > 0;
    }, &closed));
    ASSERT_TRUE(s.step("click Edit", s.x.xdotool({"mousemove", "--sync", std::to_string(edit.x),
                                                  std::to_string(edit.y), "click", "1"})));
    const juce::Rectangle<int> below(s.windowBounds.getX(), bar.getBottom() + 4, 400, 340);
    juce::Rectangle<int> menu;
    juce::Image open;
    ASSERT_TRUE(s.until("the menu opens on the theme's ground", [&](const juce::Image &shown) {
        menu = menu_area(shown, below);
        return menu.getHeight() > 60 && menu.getWidth() > 60;
    }, &open));

    // Down the middle of the menu's text column: rows holding text, and separator rows darker
    // than the ground with a lighter one under them.
    const juce::Rectangle<int> inside = menu.reduced(4);
    int separators = 0, greyed = 0, textRows = 0;
    bool inText = false;
    int darkestOfRow = 255;
    for (int y = inside.getY(); y < inside.getBottom(); ++y) {
        int darkest = 255, dark = 0;
        for (int x = inside.getX(); x < inside.getRight(); ++x) {
            const juce::Colour px = open.getPixelAt(x, y);
            darkest = std::min<int>(darkest, px.getRed());
            if (px.getRed() < menu_ground.getRed() - 8) ++dark;
        }
        // The light line lands a row or two below the dark one, as the rows round them.
        const int under = std::max(open.getPixelAt(inside.getCentreX(), y + 1).getRed(),
                                   open.getPixelAt(inside.getCentreX(), y + 2).getRed());
        if (dark > inside.getWidth() * 3 / 4 && under > menu_ground.getRed() + 4) ++separators;
        const bool text = dark > 0 && dark < inside.getWidth() / 2;
        if (text) {
            darkestOfRow = std::min(darkestOfRow, darkest);
            inText = true;
        } else if (inText) {
            ++textRows;
            // At 0.3 opacity the text stays well above the theme's text colour.
            if (darkestOfRow > menu_text.getRed() + 60) ++greyed;
            inText = false;
            darkestOfRow = 255;
        }
    }
    s.step("separators drawn", separators >= 1, std::to_string(separators));
    s.step("rows of text", textRows >= 4, std::to_string(textRows));
    s.step("greyed rows", greyed >= 1, std::to_string(greyed) + " of " + std::to_string(textRows));
    ASSERT_TRUE(s.step("close the menu", s.key("Escape")));
    ASSERT_TRUE(s.quit(run));
}

}  // namespace

}  // namespace edit_menu_look_test
