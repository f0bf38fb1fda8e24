// SPDX-License-Identifier: GPL-3.0-or-later
/* A person narrows a patcher window of the real zolrt until its menus no longer fit on one
   line: the bar keeps its left menus and ends in ">>"; a click on ">>" opens a menu with one
   row per menu that left the bar. Widening the window again brings every menu back. The
   menus are counted on the screen: the names on the bar as clusters of text, the rows of the
   popup as bands of text. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/scenario.h"

namespace menubar_overflow_test {

namespace {

// The commonest colour of the area: a bar's or a popup's background.
juce::Colour background_of(const juce::Image &shown, juce::Rectangle<int> area)
{
    std::vector<std::pair<juce::uint32, int>> counts;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2) {
            const juce::uint32 argb = shown.getPixelAt(x, y).getARGB();
            auto found = std::find_if(counts.begin(), counts.end(),
                                      [argb](const auto &c) { return c.first == argb; });
            if (found == counts.end()) counts.emplace_back(argb, 1);
            else ++found->second;
        }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto &a, const auto &b) { return a.second < b.second; });
    return most == counts.end() ? juce::Colour() : juce::Colour(most->first);
}

bool is_text(juce::Colour pixel, juce::Colour ground)
{
    return std::abs(pixel.getPerceivedBrightness() - ground.getPerceivedBrightness()) > 0.2f;
}

// Runs of columns (across) or rows (down) holding text, runs closer than gap merged: the
// places of the words on a bar, or of the rows of a popup.
std::vector<juce::Range<int>> runs(const juce::Image &shown, juce::Rectangle<int> area,
                                   bool across, int gap)
{
    const juce::Colour ground = background_of(shown, area);
    std::vector<juce::Range<int>> found;
    const int from = across ? area.getX() : area.getY();
    const int to = across ? area.getRight() : area.getBottom();
    for (int i = from; i < to; ++i) {
        bool text = false;
        const int lineFrom = across ? area.getY() : area.getX();
        const int lineTo = across ? area.getBottom() : area.getRight();
        for (int j = lineFrom; j < lineTo && !text; ++j)
            text = is_text(across ? shown.getPixelAt(i, j) : shown.getPixelAt(j, i), ground);
        if (!text) continue;
        if (!found.empty() && i - found.back().getEnd() <= gap)
            found.back().setEnd(i + 1);
        else
            found.push_back({i, i + 1});
    }
    return found;
}

// The smallest rectangle of area holding every pixel that differs between two screenshots.
juce::Rectangle<int> changed_box(const juce::Image &a, const juce::Image &b,
                                 juce::Rectangle<int> area)
{
    juce::Rectangle<int> box;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!e2e::near(a.getPixelAt(x, y), b.getPixelAt(x, y), 8)) {
                const juce::Rectangle<int> one(x, y, 1, 1);
                box = box.isEmpty() ? one : box.getUnion(one);
            }
    return box;
}

// The bar's text line: the top rows of the window, below its edge.
juce::Rectangle<int> bar_line(const e2e::Scenario &s)
{
    return {s.windowBounds.getX() + 1, s.windowBounds.getY() + 4, s.windowBounds.getWidth() - 2,
            14};
}

TEST(Desktop, ANarrowWindowsMenusMoveIntoTheOverflowMenu)
{
    e2e::Scenario s("menubar_overflow");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/overflow.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1,)"
                        << R"( "rect": [100.0, 100.0, 700.0, 400.0], "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("overflow")));

    size_t all = 0;
    ASSERT_TRUE(s.until("the wide bar shows its menus", [&](const juce::Image &shown) {
        all = runs(shown, bar_line(s), true, 10).size();
        return all >= 3;
    }));
    const std::string id = s.windowId;
    ASSERT_TRUE(s.step("narrow the window",
                       s.x.xdotool({"windowsize", "--sync", id, "150", "300"})));
    ASSERT_TRUE(s.window("overflow"));
    std::vector<juce::Range<int>> shownNames;
    juce::Image narrow;
    ASSERT_TRUE(s.until("the bar folds its right end", [&](const juce::Image &shown) {
        shownNames = runs(shown, bar_line(s), true, 10);
        return !shownNames.empty() && shownNames.size() < all;
    }, &narrow));
    // The last word on the bar is ">>"; every other word is a menu kept.
    const size_t folded = all - (shownNames.size() - 1);
    s.step("menus folded", folded >= 1, std::to_string(folded) + " of " + std::to_string(all));

    const juce::Point<int> overflowAt{
        shownNames.back().getStart() + shownNames.back().getLength() / 2,
        bar_line(s).getCentreY()};
    ASSERT_TRUE(s.step("click >>",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(overflowAt.x),
                                    std::to_string(overflowAt.y), "click", "1"})));
    // The popup opens below the bar, under ">>", where the canvas was: found as what changed
    // below the bar (which shows ">>" pressed meanwhile).
    const juce::Point<int> edge{s.windowBounds.getX() + 2, s.windowBounds.getY() + 2};
    int barBottom = edge.y;
    while (barBottom < s.windowBounds.getBottom() &&
           e2e::near(narrow.getPixelAt(edge.x, barBottom), narrow.getPixelAt(edge.x, edge.y), 8))
        ++barBottom;
    const juce::Rectangle<int> below(s.windowBounds.getX(), barBottom + 1, 500, 300);
    juce::Rectangle<int> popup;
    ASSERT_TRUE(s.until("the overflow menu opens", [&](const juce::Image &shown) {
        popup = changed_box(shown, narrow, below);
        return popup.getHeight() > 20 && popup.getWidth() > 40;
    }));
    s.step("the menu opens under >>",
           popup.getX() <= overflowAt.x && popup.getRight() > overflowAt.x,
           popup.toString().toStdString());
    // Its rows: bands of text, one per folded menu.
    size_t rows = 0;
    ASSERT_TRUE(s.until("one row per folded menu", [&](const juce::Image &shown) {
        popup = changed_box(shown, narrow, below);
        rows = runs(shown, popup.reduced(3), false, 3).size();
        return rows == folded;
    }));
    s.shot("overflow menu open");
    ASSERT_TRUE(s.step("close the menu", s.key("Escape")));

    ASSERT_TRUE(s.step("widen the window",
                       s.x.xdotool({"windowsize", "--sync", id, "700", "300"})));
    ASSERT_TRUE(s.window("overflow"));
    ASSERT_TRUE(s.until("every menu back on the bar", [&](const juce::Image &shown) {
        return runs(shown, bar_line(s), true, 10).size() == all;
    }));
    ASSERT_TRUE(s.quit(run));
}

}  // namespace

}  // namespace menubar_overflow_test
