// SPDX-License-Identifier: GPL-3.0-or-later
/* A person makes a sub-patcher in the real zolrt and saves from its window: a small patch is
   unlocked and a "p inner" box made in it; a double-click on the empty canvas then Escape leaves no box, and the
   save key command saves no empty box; the lock key command and a double-click on the box
   open the sub-patcher's window, titled by the box; the save key command there saves the
   parent's file whole: every box and cord it had, and the sub-patcher inside the box. The quit
   key command ends the program cleanly. */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace subpatcher_save_test {

namespace {

using e2e::box_with;
using e2e::count_of;

using e2e::Box;
using e2e::Cord;

TEST(Desktop, ASubPatchersWindowSavesItsParentsFileWhole)
{
    e2e::Scenario s("subpatcher_save");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/parent.zolpat";
    std::ofstream(file) << R"({"patcher": {"fileversion": 1, "rect": [600.0, 300.0, 500.0, 400.0], "boxes": [)"
        R"({"box": {"id": "obj-1", "zolclass": "newobj", "text": "loadbang", "patching_rect": [20.0, 20.0, 60.0, 22.0]}},)"
        R"({"box": {"id": "obj-2", "zolclass": "newobj", "text": "t b b", "patching_rect": [20.0, 70.0, 60.0, 22.0]}},)"
        R"({"box": {"id": "obj-3", "zolclass": "newobj", "text": "print left", "patching_rect": [20.0, 130.0, 70.0, 22.0]}},)"
        R"({"box": {"id": "obj-4", "zolclass": "newobj", "text": "print right", "patching_rect": [110.0, 130.0, 80.0, 22.0]}}],)"
        R"( "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},)"
        R"({"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}},)"
        R"({"patchline": {"source": ["obj-2", 1], "destination": ["obj-4", 0]}}]}})";
    const std::vector<Box> first = e2e::boxes_of(file);
    const std::vector<Cord> cords = e2e::cords_of(file);
    ASSERT_TRUE(s.step("read the patch", first.size() == 4u && cords.size() == 3u));
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("parent")));
    const juce::Point<int> away{400, 330};
    ASSERT_TRUE(s.step("focus the window", s.click(away)));

    const juce::Point<int> innerAt{250, 60};
    // A document opens locked; the lock key command unlocks it, and the arrow tips of the
    // cords leaving "t b b" show.
    const juce::Rectangle<int> triggerOnScreen = first[1].rect + s.canvasOrigin;
    juce::Image locked;  // the lets as the locked view draws them
    ASSERT_TRUE(s.until("locked view drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, triggerOnScreen, s.canvas);
    }, &locked));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("unlocked: cord arrow tips show", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, locked, e2e::outlet_rows(triggerOnScreen)) > 0;
    }));
    ASSERT_TRUE(s.step("make the p inner box", s.make_box(innerAt, "p inner", away)));
    ASSERT_TRUE(s.until("p inner box drawn where clicked", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(innerAt.x, innerAt.y, 40, 20) + s.canvasOrigin,
                               s.canvas);
    }));

    // A new box left with Escape goes: nothing is drawn where it was, and nothing empty saved.
    const juce::Point<int> emptyAt{250, 220};
    ASSERT_TRUE(s.step("double-click the empty canvas", s.click(emptyAt, 2)));
    ASSERT_TRUE(s.until("a new box opens for typing", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, juce::Rectangle<int>(emptyAt.x, emptyAt.y, 19, 10) + s.canvasOrigin,
                               s.canvas);
    }));
    ASSERT_TRUE(s.step("Escape", s.key("Escape")));
    ASSERT_TRUE(s.until("the empty box is gone", [&](const juce::Image &shown) {
        return !e2e::drawn_over(shown, juce::Rectangle<int>(emptyAt.x, emptyAt.y, 19, 10) + s.canvasOrigin,
                                s.canvas);
    }));
    auto save = [&](const std::string &name) {
        const ino_t before = e2e::inode_of(file);
        const bool saved = s.step(name, s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
            return e2e::inode_of(file) != before;
        }));
        std::ofstream(s.folder + "/" + name + ".zolpat", std::ios::binary) << e2e::text_of(file);
        return saved;
    };
    ASSERT_TRUE(save("save the parent"));
    std::vector<Box> saved = e2e::boxes_of(file);
    s.step("no empty box saved", std::none_of(saved.begin(), saved.end(), [](const Box &b) {
        return b.text.empty();
    }), std::to_string(saved.size()) + " boxes");
    ASSERT_TRUE(s.step("the p inner box saved", box_with(saved, "p inner") != nullptr));
    const juce::Rectangle<int> innerRect = box_with(saved, "p inner")->rect;

    // Locked, a double-click opens the sub-patcher's window, titled by the box's name.
    ASSERT_TRUE(s.step("lock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.step("double-click the p inner box", s.click(innerRect.getCentre(), 2)));
    ASSERT_TRUE(s.step("sub-patcher window titled by its box", s.window("\\[inner\\]")));
    ASSERT_TRUE(s.step("focus the sub-patcher's window", s.click({150, 150})));
    ASSERT_TRUE(save("save from the sub-patcher's window"));

    saved = e2e::boxes_of(file);
    s.step("every box of the parent saved", saved.size() == first.size() + 1,
           std::to_string(saved.size()) + " boxes");
    for (const Box &b : first) s.step("\"" + b.text + "\" still saved", box_with(saved, b.text) != nullptr);
    s.step("the p inner box still saved", box_with(saved, "p inner") != nullptr);
    s.step("every cord of the parent saved", e2e::cords_of(file).size() == cords.size(),
           std::to_string(e2e::cords_of(file).size()) + " cords");
    s.step("the sub-patcher saved inside its box", count_of(e2e::text_of(file), "\"patcher\"") == 2u);
    s.quit(run);
}

}  // namespace

}  // namespace subpatcher_save_test
