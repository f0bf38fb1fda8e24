// SPDX-License-Identifier: GPL-3.0-or-later
/* A person builds a patch from nothing in the real zolrt: the key command for a new patcher
   opens an untitled window; double-clicks on its empty canvas make a metro box (active from
   the start, so the patch runs by itself) and a "print" box where they were clicked; the save
   key command saves it through the save dialog, typed into like a person does; a drag from the
   metro's outlet to print's inlet makes a cord; the lock key command locks the patcher; the
   save key command saves it in place and the quit key command ends the program. The file then
   holds the two boxes where they were clicked and the cord from outlet 0 to inlet 0, and
   zolrt --headless runs it and prints the metro's bangs. */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace build_patch_test {

namespace {

using e2e::box_with;
using e2e::count_of;

using e2e::Box;
using e2e::Cord;

const std::string metroText = "metro 100 @active 1";

TEST(Desktop, NewPatcherIsBuiltWiredLockedSavedAndRuns)
{
    e2e::Scenario s("build_patch");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    // A small patcher to start from: the key commands act in the window that has the focus.
    const std::string start = s.folder + "/start.zolpat";
    std::ofstream(start) << R"({"patcher": {"fileversion": 1, "rect": [600.0, 500.0, 300.0, 200.0],)"
                         << R"( "boxes": [], "lines": []}})";
    ZolrtRun run(s.x, s.folder, {start});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("start")));
    ASSERT_TRUE(s.step("focus the window", s.click({100, 100})));

    ASSERT_TRUE(s.step("new patcher key command", s.key("ctrl+n")));
    ASSERT_TRUE(s.step("untitled window opens", s.window("Untitled1")));

    const juce::Point<int> metroAt{100, 120}, printAt{100, 240};
    const juce::Point<int> away{400, 380};
    auto box_at = [&](juce::Point<int> at) {
        return [&, at](const juce::Image &shown) {
            return e2e::drawn_over(shown, juce::Rectangle<int>(at.x, at.y, 40, 20) + s.canvasOrigin,
                                   s.canvas);
        };
    };
    // Active from the start, so the saved patch runs on its own.
    ASSERT_TRUE(s.step("make the metro box", s.make_box(metroAt, metroText, away)));
    ASSERT_TRUE(s.until("metro box drawn where clicked", box_at(metroAt)));
    ASSERT_TRUE(s.step("make the print box", s.make_box(printAt, "print", away)));
    ASSERT_TRUE(s.until("print box drawn where clicked", box_at(printAt)));

    // Saved once through the save dialog, typed into like a person does: the dialog's name
    // field sits above its type menu and buttons; a full name typed there saves at one Return.
    // The file gives the boxes' sizes, which follow their text.
    const std::string saved = s.folder + "/built.zolpat";
    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s")));
    ASSERT_TRUE(s.step("save dialog opens", s.window("Save As", false)));
    const juce::Point<int> field{s.windowBounds.getWidth() / 2, s.windowBounds.getHeight() - 89};
    ASSERT_TRUE(s.step("type the file's name", s.x.xdotool({"mousemove", "--sync",
        std::to_string(s.windowBounds.getX() + field.x), std::to_string(s.windowBounds.getY() + field.y),
        "click", "1"}) && s.key("ctrl+a") && s.type(saved) && s.key("Return")));
    ASSERT_TRUE(s.step("file written", e2e::folder_until(s.folder, [&] {
        return std::filesystem::exists(saved) && e2e::boxes_of(saved).size() == 2u;
    })));
    ASSERT_TRUE(s.step("window titled by the saved file", s.window("built")));
    const std::vector<Box> first = e2e::boxes_of(saved);
    const Box *placed = box_with(first, metroText);
    ASSERT_TRUE(s.step("metro box saved", placed != nullptr));
    const juce::Rectangle<int> metroRect = placed->rect;

    // Outlet 0 sits at the bottom left of the box, inlet 0 at the top left.
    const juce::Point<int> fromMetro{metroRect.getX() + 5, metroRect.getBottom() - 2};
    const juce::Point<int> toPrint = printAt + juce::Point<int>(5, 2);
    // The save dialog may leave the window inactive: a click on the empty canvas gives the
    // window back its keys.
    ASSERT_TRUE(s.step("click the empty canvas", s.click(away)));
    // Rest on the outlet until the view shows it hovered: its mark is drawn right under the
    // pointer, where hovering the box's body changes nothing, so a pointer off the
    // outlet fails here rather than moving the box.
    const juce::Image resting = s.shot("before resting on metro's outlet");
    const juce::Point<int> onScreen = s.screen_of(fromMetro);
    ASSERT_TRUE(s.step("rest on metro's outlet",
                       s.x.xdotool({"mousemove", "--sync", std::to_string(onScreen.x),
                                    std::to_string(onScreen.y)})));
    const juce::Rectangle<int> underPointer = juce::Rectangle<int>(7, 7).withCentre(onScreen);
    ASSERT_TRUE(s.until("metro's outlet hovered", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, resting, underPointer) > 0;
    }));
    ASSERT_TRUE(s.step("drag from metro's outlet to print's inlet", s.drag(fromMetro, toPrint)));
    const juce::Point<int> middle{fromMetro.x, (fromMetro.y + toPrint.y) / 2};
    ASSERT_TRUE(s.until("cord drawn from metro", [&](const juce::Image &shown) {
        for (int x = middle.x - 4; x <= middle.x + 4; ++x) {
            juce::Point<int> p = s.screen_of({x, middle.y});
            if (!e2e::near(shown.getPixelAt(p.x, p.y), s.canvas, 30)) return true;
        }
        return false;
    }));
    // The mouse rests on print's inlet: its assistance bubble shows, drawn in the window over
    // the canvas, leaving no black patch where it draws nothing.
    const juce::Colour bubble(252, 250, 224);
    juce::Image withBubble;
    ASSERT_TRUE(s.until("assistance bubble shown", [&](const juce::Image &shown) {
        int n = 0;
        const juce::Rectangle<int> near = juce::Rectangle<int>(printAt.x - 100, printAt.y, 300, 80) +
                                          s.canvasOrigin;
        for (int y = near.getY(); y < near.getBottom(); ++y)
            for (int x = near.getX(); x < near.getRight(); ++x)
                n += e2e::near(shown.getPixelAt(x, y), bubble, 6) ? 1 : 0;
        return n > 50;
    }, &withBubble));
    int black = 0;
    const juce::Rectangle<int> canvasArea =
        juce::Rectangle<int>(s.canvasOrigin.x, s.canvasOrigin.y, s.windowBounds.getRight() - s.canvasOrigin.x,
                             s.windowBounds.getBottom() - s.canvasOrigin.y);
    for (int y = canvasArea.getY(); y < canvasArea.getBottom(); ++y)
        for (int x = canvasArea.getX(); x < canvasArea.getRight(); ++x)
            black += e2e::near(withBubble.getPixelAt(x, y), juce::Colours::black, 4) ? 1 : 0;
    s.step("no black patch on the canvas", black < 20, std::to_string(black) + " black pixels");
    ASSERT_TRUE(s.step("metro box not moved by the drag", e2e::drawn_over(
        s.shot("after the drag"), juce::Rectangle<int>(metroAt.x, metroAt.y, 40, 20) + s.canvasOrigin,
        s.canvas)));

    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("locked: no inlet or outlet handles", [&](const juce::Image &shown) {
        return e2e::handle_pixels(shown, juce::Rectangle<int>(printAt.x, printAt.y, 30, 20) +
                                             s.canvasOrigin) == 0 &&
               e2e::outlet_pixels(shown, metroRect + s.canvasOrigin) == 0;
    }));

    // Saved again in place: a new file renamed over the old one.
    const ino_t before = e2e::inode_of(saved);
    ASSERT_TRUE(s.step("save again", s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
        return e2e::inode_of(saved) != before;
    })));
    s.shot("saved");
    s.quit(run);

    std::vector<Box> boxes = e2e::boxes_of(saved);
    ASSERT_TRUE(s.step("two boxes saved", boxes.size() == 2u, std::to_string(boxes.size())));
    const Box *metro = box_with(boxes, metroText), *print = box_with(boxes, "print");
    ASSERT_TRUE(s.step("boxes saved with their texts", metro && print));
    for (const auto &[box, at] : {std::pair{metro, metroAt}, std::pair{print, printAt}})
        s.step("\"" + box->text + "\" saved where clicked", box->rect.getPosition() == at,
               box->rect.toString().toStdString());
    std::vector<Cord> cords = e2e::cords_of(saved);
    ASSERT_TRUE(s.step("one cord saved", cords.size() == 1u, std::to_string(cords.size())));
    auto has_cord = [&](const Box *from, const Box *to) {
        return std::any_of(cords.begin(), cords.end(), [&](const Cord &c) {
            return c.from == from->id && c.outlet == 0 && c.to == to->id && c.inlet == 0;
        });
    };
    s.step("cord from metro's outlet 0 to print's inlet 0", has_cord(metro, print));

    ZolrtRun headless(s.x, s.folder + "/headless", {"--headless", saved});
    ASSERT_TRUE(s.step("start zolrt --headless", headless.started()));
    s.step("headless run prints the metro's bangs", e2e::folder_until(s.folder + "/headless", [&] {
        return count_of(headless.output(), "print: bang\n") >= 3;
    }), headless.output());
    // A headless run with a metro runs until stopped: it must still be running when stopped.
    const int stopped = headless.stop();
    s.step("headless run stopped by the test, not ended before", stopped == 128 + SIGTERM,
           "status " + std::to_string(stopped));
    s.no_fault(headless, "the headless run");
}

}  // namespace

}  // namespace build_patch_test
