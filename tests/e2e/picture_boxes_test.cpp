// SPDX-License-Identifier: GPL-3.0-or-later
/* The panel, radio group, picture control and picture display boxes in the real zolrt: a
   patcher holds a bevelled panel, a picture of a small PNG file written beside it, a dial
   picture control showing a frame of a strip, and a radio group whose outlet leads to "print".
   Once the window is drawn (the panel and the picture over the canvas), a click on the group's
   second item in the locked view prints its number. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace picture_boxes_test {

namespace {

using e2e::count_of;

// A PNG file of w x h pixels in colour c, or of ten frames of rising red when strip is set.
bool write_png(const std::string &path, int w, int h, juce::Colour c, bool strip = false)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    g.fillAll(c);
    if (strip)
        for (int k = 0; k < 10; ++k) {
            g.setColour(juce::Colour(uint8_t(25 * k), uint8_t(40), uint8_t(160)));
            g.fillRect(k * w / 10, 0, w / 10, h);
        }
    juce::File file(path);
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

TEST(Desktop, PicturePanelAndRadioGroupBoxesDrawAndAClickPrintsTheItem)
{
    e2e::Scenario s("picture_boxes");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string dot = s.folder + "/dot.png", strip = s.folder + "/strip.png";
    ASSERT_TRUE(s.step("write the pictures", write_png(dot, 24, 24, juce::Colours::orange) &&
                                                 write_png(strip, 400, 40, {}, true)));
    const std::string file = s.folder + "/pictures.zolpat";
    std::ofstream(file)
        << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
        << R"( "rect": [200.0, 200.0, 480.0, 320.0], "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "panel", "border": 2, "shadow": 3, "rounded": 0,)"
        << R"( "bgfillcolor_type": "color", "bgfillcolor_color": [0.3, 0.5, 0.8, 1.0],)"
        << R"( "patching_rect": [20.0, 20.0, 120.0, 80.0]}},)"
        << R"({"box": {"id": "obj-2", "zolclass": "stillimage", "autofit": 1, "pic": ")" << dot
        << R"(", "patching_rect": [160.0, 20.0, 48.0, 48.0]}},)"
        << R"({"box": {"id": "obj-3", "zolclass": "imagetoggle", "mode": 2, "name": ")" << strip
        << R"(", "patching_rect": [230.0, 20.0, 40.0, 40.0]}},)"
        << R"({"box": {"id": "obj-4", "zolclass": "choicegroup", "size": 4, "itemtype": 0,)"
        << R"( "patching_rect": [300.0, 20.0, 18.0, 66.0]}},)"
        << R"({"box": {"id": "obj-5", "zolclass": "newobj", "text": "print item",)"
        << R"( "patching_rect": [300.0, 150.0, 70.0, 22.0]}}],)"
        << R"( "lines": [{"patchline": {"source": ["obj-4", 0], "destination": ["obj-5", 0]}}]}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("pictures")));
    const juce::Rectangle<int> panel(20, 20, 120, 80), picture(160, 20, 48, 48);
    ASSERT_TRUE(s.until("panel and picture drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, panel + s.canvasOrigin, s.canvas) &&
               e2e::drawn_over(shown, picture + s.canvasOrigin, s.canvas);
    }));
    s.shot("the four boxes");
    ASSERT_TRUE(s.step("focus the window", s.click({400, 260})));
    // Item 1 of the group: rows of 16 px from y 2.
    ASSERT_TRUE(s.step("click the second item", s.click({309, 20 + 2 + 16 + 8})));
    ASSERT_TRUE(s.step("its number is printed", e2e::folder_until(s.folder, [&] {
        return count_of(run.output(), "item: 1\n") == 1u;
    }), run.output()));
    s.quit(run);
}

}  // namespace

}  // namespace picture_boxes_test
