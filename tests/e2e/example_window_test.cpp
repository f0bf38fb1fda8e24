// SPDX-License-Identifier: GPL-3.0-or-later
/* The real zolrt opens a patcher file the way a person meets it: in a window whose title
   names the file, with every box drawn where the file places it, a cord in the cord colour
   and no inlet or outlet handles while the patcher is locked (a file without "locked" opens
   locked). */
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

    juce::Image screen;
    ASSERT_TRUE(s.until("patcher drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, boxes.front().rect + s.canvasOrigin, s.canvas);
    }, &screen));
    for (const Box &b : boxes) {
        juce::Rectangle<int> at = b.rect + s.canvasOrigin;
        s.step("box \"" + b.text + "\" drawn at its patching_rect",
               e2e::drawn_over(screen, at, s.canvas), "at " + at.toString().toStdString());
    }

    // loadbang's outlet runs straight down into "t b b": the cord's middle lies between the
    // two boxes, at the outlet's x, in the cord colour, a grey well apart from the canvas.
    const Box &loadbang = boxes[0], &trigger = boxes[1];
    const juce::Colour cordColour(166, 166, 166);
    const int middleY = (loadbang.rect.getBottom() + trigger.rect.getY()) / 2;
    bool cordSeen = false;
    for (int x = loadbang.rect.getX(); x < loadbang.rect.getX() + 12; ++x)
        cordSeen = cordSeen || e2e::near(screen.getPixelAt(s.screen_of({x, middleY}).x,
                                                           s.screen_of({x, middleY}).y),
                                         cordColour, 30);
    s.step("cord's middle pixel in the cord colour", cordSeen);

    // Locked: the row where inlet handles sit in an unlocked patcher is one even colour
    // along the top of every box.
    for (const Box &b : boxes)
        s.step("locked box \"" + b.text + "\" shows no inlet handles",
               e2e::handle_pixels(screen, b.rect + s.canvasOrigin) == 0);

    std::string fault = e2e::first_fault(run.errors());
    s.step("no sanitizer report or assertion", fault.empty(), fault);
}

}  // namespace
