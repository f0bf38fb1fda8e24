// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt opens a patcher file the way a person meets it: in a window whose title
   names the file, with every box drawn where the file places it, a cord in the cord colour
   no inlet or outlet handles while the patcher is locked (a file without "locked" opens
   locked) and light text on the boxes' dark bodies. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenario.h"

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

    // loadbang's outlet runs straight down into "t b b": the cord's middle lies between the
    // two boxes, at the outlet's x, in the cord colour, a grey well apart from the canvas.
    const Box &loadbang = boxes[0], &trigger = boxes[1];
    const juce::Colour cordColour(166, 166, 166);
    const int middleY = (loadbang.rect.getBottom() + trigger.rect.getY()) / 2;
    auto cord_seen = [&](const juce::Image &shown) {
        for (int x = loadbang.rect.getX(); x < loadbang.rect.getX() + 12; ++x)
            if (e2e::near(shown.getPixelAt(s.screen_of({x, middleY}).x,
                                           s.screen_of({x, middleY}).y),
                          cordColour, 30))
                return true;
        return false;
    };
    // Locked: the row where inlet handles sit in an unlocked patcher is one even colour
    // along the top of every box.
    auto drawn = [&](const Box &b, const juce::Image &shown) {
        return e2e::drawn_over(shown, b.rect + s.canvasOrigin, s.canvas);
    };
    auto no_handles = [&](const Box &b, const juce::Image &shown) {
        return e2e::handle_pixels(shown, b.rect + s.canvasOrigin) == 0;
    };

    // The window paints in passes: the whole picture is waited for, then each part named.
    juce::Image screen;
    s.until("patcher drawn", [&](const juce::Image &shown) {
        screen = shown;
        for (const Box &b : boxes)
            if (!drawn(b, shown) || !no_handles(b, shown)) return false;
        return cord_seen(shown);
    });
    for (const Box &b : boxes)
        s.step("box \"" + b.text + "\" drawn at its patching_rect", drawn(b, screen),
               "at " + (b.rect + s.canvasOrigin).toString().toStdString());
    s.step("cord's middle pixel in the cord colour", cord_seen(screen));
    for (const Box &b : boxes)
        s.step("locked box \"" + b.text + "\" shows no inlet handles", no_handles(b, screen));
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

    std::string fault = e2e::first_fault(run.errors());
    s.step("no sanitizer report or assertion", fault.empty(), fault);
}

}  // namespace
