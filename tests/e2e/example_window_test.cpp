// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt opens a patcher file the way a person meets it: in a window whose title
   names the file, with every box drawn where the file places it, a cord's middle in the cord
   colour and light text on the boxes' dark bodies; the quit key command ends it cleanly.
   Object boxes keep their small let marks when locked (they are made to draw them), so the
   lock is told by the grid and the cord handles, not by the marks. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace example_window_test {

namespace {

using e2e::Box;

TEST(Desktop, ExampleOpensInAWindowDrawnWhereItsFileSays)
{
    e2e::Scenario s("example_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/route_select.zolpat";
    std::filesystem::copy_file(std::string(ZOL_EXAMPLES_DIR) + "/route_select.zolpat", file);
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("route_select")));
    std::vector<Box> boxes = e2e::boxes_of(file);
    ASSERT_TRUE(s.step("read the file's boxes", boxes.size() >= 2u));

    // loadbang's outlet runs down into "t b b": the cord's ends are found on the rows just
    // below the one box and just above the other, and the pixel halfway between them must be
    // the patcher's default cord colour, as the program's default definitions give it, laid
    // over the canvas.
    const Box &loadbang = boxes[0], &trigger = boxes[1];
    const juce::Colour defined = e2e::defined_colour("default_plcolor");
    ASSERT_TRUE(s.step("default cord colour defined", !defined.isTransparent()));
    auto cord_colour = [&] { return s.canvas.overlaidWith(defined); };
    // On row y, near the left of box b, the column closest to the cord colour.
    auto cord_x = [&](const juce::Image &shown, const Box &b, int y) {
        int best = -1, bestDistance = 1 << 30;
        for (int x = b.rect.getX(); x < b.rect.getX() + 20; ++x) {
            const juce::Point<int> p = s.screen_of({x, y});
            const juce::Colour c = shown.getPixelAt(p.x, p.y), want = cord_colour();
            const int distance = std::abs(c.getRed() - want.getRed()) +
                                 std::abs(c.getGreen() - want.getGreen()) +
                                 std::abs(c.getBlue() - want.getBlue());
            if (distance < bestDistance) best = x, bestDistance = distance;
        }
        return best;
    };
    auto cord_middle = [&](const juce::Image &shown) {
        const int top = loadbang.rect.getBottom() + 4, bottom = trigger.rect.getY() - 4;
        return s.screen_of({(cord_x(shown, loadbang, top) + cord_x(shown, trigger, bottom)) / 2,
                            (top + bottom) / 2});
    };
    auto cord_seen = [&](const juce::Image &shown) {
        const juce::Point<int> middle = cord_middle(shown);
        return e2e::near(shown.getPixelAt(middle.x, middle.y), cord_colour(), 16);
    };
    auto drawn = [&](const Box &b, const juce::Image &shown) {
        return e2e::drawn_over(shown, b.rect + s.canvasOrigin, s.canvas);
    };

    // The window paints in passes: the whole picture is waited for, then each part named.
    juce::Image screen;
    s.until("patcher drawn", [&](const juce::Image &shown) {
        screen = shown;
        for (const Box &b : boxes)
            if (!drawn(b, shown)) return false;
        return cord_seen(shown);
    });
    for (const Box &b : boxes)
        s.step("box \"" + b.text + "\" drawn at its patching_rect", drawn(b, screen),
               "at " + (b.rect + s.canvasOrigin).toString().toStdString());
    // Otherwise a middle pixel that missed the cord could pass.
    ASSERT_TRUE(s.step("the cord colour stands apart from the canvas", !e2e::near(cord_colour(), s.canvas, 32),
                       cord_colour().toDisplayString(false).toStdString()));
    const juce::Point<int> middle = cord_middle(screen);
    s.step("cord's middle pixel in the cord colour", cord_seen(screen),
           screen.getPixelAt(middle.x, middle.y).toDisplayString(false).toStdString() + " at " +
               middle.toString().toStdString() + ", not " +
               cord_colour().toDisplayString(false).toStdString());
    // The text of an object box is light on its dark body, so a person can read it.
    const juce::Colour text(235, 234, 238);
    for (const Box &b : boxes) {
        int light = 0;
        const juce::Rectangle<int> r = b.rect.reduced(4) + s.canvasOrigin;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                light += e2e::near(screen.getPixelAt(x, y), text, 40) ? 1 : 0;
        s.step("box \"" + b.text + "\" shows its text in light letters", light > 10,
               std::to_string(light) + " light pixels");
    }

    s.quit(run);
}

}  // namespace

}  // namespace example_window_test
