// SPDX-License-Identifier: GPL-3.0-or-later
/* A person fills a markup box from a message box in the real zolrt: the patcher holds a
   message box whose text sets bold text and a link; unlocked, a double-click and "markup"
   typed make the markup box below it (200 by 200, empty), a drag from the message box's
   outlet to the markup box's inlet makes a cord; locked, a click on the message box sends the
   text and the markup box draws it. The quit key command ends the run cleanly. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/scenario.h"

namespace markup_box_test {

namespace {

TEST(Desktop, AMessageBoxSetsTextAndALinkIntoAMarkupBox)
{
    e2e::Scenario s("markup_box");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/markup.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1},)"
                        << R"( "rect": [120.0, 80.0, 440.0, 420.0], "boxes": [)"
                        << R"({"box": {"id": "obj-1", "zolclass": "message",)"
                        << R"( "text": "set <b>Bold words</b> and <a href='go'>a link</a>",)"
                        << R"( "patching_rect": [20.0, 20.0, 300.0, 22.0]}}], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("markup")));
    const juce::Rectangle<int> messageRect(20, 20, 300, 22);
    ASSERT_TRUE(s.until("message box drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, messageRect + s.canvasOrigin, s.canvas);
    }));
    const juce::Point<int> markupAt{20, 90}, away{400, 380};
    ASSERT_TRUE(s.step("focus the window", s.click(away)));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("make the markup box", s.make_box(markupAt, "markup", away)));
    // The text's first line, inside the box's border: ink (dark pixels; the grid's dots are
    // light) and link blue (far more blue than red) counted there.
    const juce::Rectangle<int> firstLine(markupAt.x + 2, markupAt.y + 2, 160, 16);
    auto count = [&](const juce::Image &shown, bool blue) {
        int n = 0;
        const juce::Rectangle<int> area = firstLine + s.canvasOrigin;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x) {
                const juce::Colour c = shown.getPixelAt(x, y);
                const int dark = (c.getRed() + c.getGreen() + c.getBlue()) / 3 < 100;
                n += blue ? int(c.getBlue()) > int(c.getRed()) + 80 : dark;
            }
        return n;
    };
    ASSERT_TRUE(s.until("markup box made, drawing no text",
                        [&](const juce::Image &shown) { return count(shown, false) == 0; }));
    // Outlet 0 sits at the bottom left of the message box, inlet 0 at the top left.
    const juce::Point<int> fromMessage{messageRect.getX() + 5, messageRect.getBottom() - 2};
    const juce::Point<int> toMarkup = markupAt + juce::Point<int>(5, 2);
    ASSERT_TRUE(s.step("drag from the message's outlet to the markup's inlet",
                       s.drag(fromMessage, toMarkup)));
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("click the message box", s.click(messageRect.getCentre())));
    ASSERT_TRUE(
        s.until("the markup box draws the text and the link", [&](const juce::Image &shown) {
            return count(shown, false) > 60 && count(shown, true) > 10;
        }));
    s.shot("markup box");
    // Saved in place, quitting asks nothing.
    const ino_t before = e2e::inode_of(file);
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
                                               return e2e::inode_of(file) != before;
                                           })));
    s.step("the markup box saved", e2e::count_of(e2e::text_of(file), "\"markup\"") == 1u);
    s.quit(run);
}

}  // namespace

}  // namespace markup_box_test
