// SPDX-License-Identifier: GPL-3.0-or-later
/* Editing an example in the real zolrt and taking it back: the example opens locked, the lock
   key command unlocks it (its inlet handles show), a rubber band selects two boxes, an arrow
   key moves them, undo and redo take the move back and again, Delete removes them and undo
   brings them back. Each state is saved with the save key command and read back with the
   project's reader; once every edit is undone the saved file equals, byte for byte, the one
   saved before the first edit. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace {

using e2e::Box;

const Box *box_with(const std::vector<Box> &boxes, const std::string &text)
{
    auto found = std::find_if(boxes.begin(), boxes.end(), [&](const Box &b) { return b.text == text; });
    return found == boxes.end() ? nullptr : &*found;
}

TEST(Desktop, EditsUndoneSaveTheFileAsItWas)
{
    e2e::Scenario s("edit_undo");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/route_select.zolpat";
    std::filesystem::copy_file(std::string(ZOL_EXAMPLES_DIR) + "/route_select.zolpat", file);
    const std::vector<Box> original = e2e::boxes_of(file);
    const Box *vel = box_with(original, "print vel"), *other = box_with(original, "print other");
    ASSERT_TRUE(s.step("read the example", vel && other && box_with(original, "route pitch vel")));
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("route_select")));
    ASSERT_TRUE(s.step("focus the window", s.click({520, 320})));

    const juce::Rectangle<int> velOnScreen = vel->rect + s.canvasOrigin;
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("unlocked: inlet handles show", [&](const juce::Image &shown) {
        return e2e::handle_pixels(shown, velOnScreen) > 0;
    }));

    // Each save writes a new file and renames it over the old one.
    auto save = [&](const std::string &name) {
        const ino_t before = e2e::inode_of(file);
        return s.step("save " + name, s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
            return e2e::inode_of(file) != before;
        }));
    };
    ASSERT_TRUE(save("before the edits"));
    const std::string baseline = e2e::text_of(file);
    std::ofstream(s.folder + "/baseline.zolpat", std::ios::binary) << baseline;  // for a failure
    ASSERT_TRUE(s.step("saved file holds every box", e2e::boxes_of(file).size() == original.size()));

    // From below the right box to above the left one: the band touches both and nothing else.
    ASSERT_TRUE(s.step("rubber band", s.drag({other->rect.getRight() + 5, other->rect.getBottom() + 12},
                                             {vel->rect.getX() - 4, vel->rect.getY() - 8})));
    ASSERT_TRUE(s.step("move down by an arrow key", s.key("shift+Down")));
    ASSERT_TRUE(save("after the move"));
    std::vector<Box> moved = e2e::boxes_of(file);
    const Box *movedVel = box_with(moved, "print vel"), *movedOther = box_with(moved, "print other");
    ASSERT_TRUE(s.step("moved boxes saved", movedVel && movedOther));
    const int dy = movedVel->rect.getY() - vel->rect.getY();
    s.step("both selected boxes moved down alike",
           dy > 0 && movedOther->rect.getY() - other->rect.getY() == dy &&
               movedVel->rect.getX() == vel->rect.getX(),
           movedVel->rect.toString().toStdString());
    const Box *route = box_with(moved, "route pitch vel");
    s.step("other boxes stay", route && route->rect == box_with(original, "route pitch vel")->rect);

    ASSERT_TRUE(s.step("undo key command", s.key("ctrl+z")));
    ASSERT_TRUE(save("after undo"));
    s.step("undo puts the boxes back", e2e::text_of(file) == baseline);

    ASSERT_TRUE(s.step("redo key command", s.key("ctrl+shift+z")));
    ASSERT_TRUE(save("after redo"));
    const std::vector<Box> redone = e2e::boxes_of(file);
    s.step("redo moves them again",
           box_with(redone, "print vel") && box_with(redone, "print vel")->rect == movedVel->rect);

    ASSERT_TRUE(s.step("delete key", s.key("Delete")));
    ASSERT_TRUE(save("after delete"));
    std::vector<Box> left = e2e::boxes_of(file);
    s.step("delete removes the two boxes", left.size() == original.size() - 2 &&
                                               !box_with(left, "print vel") &&
                                               !box_with(left, "print other"));

    ASSERT_TRUE(s.step("undo the delete", s.key("ctrl+z")));
    ASSERT_TRUE(save("after undoing the delete"));
    const std::vector<Box> back = e2e::boxes_of(file);
    s.step("undo brings the boxes back where they were moved",
           box_with(back, "print other") && box_with(back, "print other")->rect == movedOther->rect);

    ASSERT_TRUE(s.step("undo the move", s.key("ctrl+z")));
    ASSERT_TRUE(save("with every edit undone"));
    s.step("file equals the one saved before the edits", e2e::text_of(file) == baseline);

    std::string fault = e2e::first_fault(run.errors());
    s.step("no sanitizer report or assertion", fault.empty(), fault);
}

}  // namespace
