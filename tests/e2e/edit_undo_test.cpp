// SPDX-License-Identifier: GPL-3.0-or-later
/* Editing an example in the real zolrt and taking it back: the example opens locked, the lock
   key command unlocks it (its inlet handles show), a rubber band selects two boxes, an arrow
   key moves them, undo takes the move back, redo makes it again, Delete removes the boxes,
   undo brings them back and a last undo takes the move back. Each state is saved with the
   save key command and read back with the project's reader; the untouched example and the
   file saved at the end both equal the bundled example byte for byte, and the quit key
   command ends the program cleanly. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace edit_undo_test {

namespace {

using e2e::box_with;

using e2e::Box;

TEST(Desktop, EditsUndoneSaveTheFileAsItWas)
{
    e2e::Scenario s("edit_undo");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string example = std::string(ZOL_EXAMPLES_DIR) + "/route_select.zolpat";
    const std::string file = s.folder + "/route_select.zolpat";
    std::filesystem::copy_file(example, file);
    const std::string original = e2e::text_of(example);
    const std::vector<Box> boxes = e2e::boxes_of(file);
    const Box *vel = box_with(boxes, "print vel"), *other = box_with(boxes, "print other");
    ASSERT_TRUE(s.step("read the example", vel && other && box_with(boxes, "route pitch vel")));
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("route_select")));
    ASSERT_TRUE(s.step("focus the window", s.click({520, 320})));

    const juce::Rectangle<int> velOnScreen = vel->rect + s.canvasOrigin;
    juce::Image locked;  // the lets as the locked view draws them
    ASSERT_TRUE(s.until("locked view drawn", [&](const juce::Image &shown) {
        return e2e::drawn_over(shown, velOnScreen, s.canvas);
    }, &locked));
    ASSERT_TRUE(s.step("unlock key command", s.key("ctrl+e")));
    ASSERT_TRUE(s.until("unlocked: inlet handles show", [&](const juce::Image &shown) {
        return e2e::changed_pixels(shown, locked, e2e::inlet_rows(velOnScreen)) > 0;
    }));

    // Each save writes a new file and renames it over the old one; what it wrote is kept
    // under the step's name for a failure.
    auto save = [&](const std::string &name) {
        const ino_t before = e2e::inode_of(file);
        const bool saved = s.step("save " + name, s.key("ctrl+s") && e2e::folder_until(s.folder, [&] {
            return e2e::inode_of(file) != before;
        }));
        std::ofstream(s.folder + "/" + name + ".zolpat", std::ios::binary) << e2e::text_of(file);
        return saved;
    };
    // Where the two selected boxes are in the saved file, and that every other box stayed.
    auto at = [&](const std::string &name, int dy) {
        const std::vector<Box> saved = e2e::boxes_of(file);
        const Box *v = box_with(saved, "print vel"), *o = box_with(saved, "print other");
        bool others = saved.size() == boxes.size();
        for (const Box &b : boxes)
            if (b.text != vel->text && b.text != other->text)
                others = others && box_with(saved, b.text) &&
                         box_with(saved, b.text)->rect.getPosition() == b.rect.getPosition();
        s.step(name + ": other boxes stay", others);
        return s.step(name, v && o && v->rect.getPosition() == vel->rect.getPosition() + juce::Point<int>(0, dy) &&
                                o->rect.getPosition() == other->rect.getPosition() + juce::Point<int>(0, dy),
                      v ? v->rect.toString().toStdString() : "\"print vel\" missing");
    };

    ASSERT_TRUE(save("before the edits"));
    s.step("the untouched example saves as it was", e2e::text_of(file) == original,
           "compare before the edits.zolpat with " + example);

    // From below the right box to above the left one: the band touches both and nothing else.
    ASSERT_TRUE(s.step("rubber band", s.drag({other->rect.getRight() + 5, other->rect.getBottom() + 12},
                                             {vel->rect.getX() - 4, vel->rect.getY() - 8})));
    ASSERT_TRUE(s.step("move down by an arrow key", s.key("shift+Down")));
    ASSERT_TRUE(save("after the move down"));
    const std::vector<Box> moved = e2e::boxes_of(file);
    ASSERT_TRUE(s.step("moved box saved", box_with(moved, "print vel") != nullptr));
    const int dy = box_with(moved, "print vel")->rect.getY() - vel->rect.getY();
    ASSERT_TRUE(s.step("the arrow key moves the boxes down", dy > 0, std::to_string(dy)));
    at("both selected boxes moved down alike", dy);

    ASSERT_TRUE(s.step("undo key command", s.key("ctrl+z")));
    ASSERT_TRUE(save("after undo"));
    at("undo takes the move back", 0);

    ASSERT_TRUE(s.step("redo key command", s.key("ctrl+shift+z")));
    ASSERT_TRUE(save("after redo"));
    at("redo moves them again", dy);

    ASSERT_TRUE(s.step("delete key", s.key("Delete")));
    ASSERT_TRUE(save("after delete"));
    std::vector<Box> left = e2e::boxes_of(file);
    s.step("delete removes the two boxes", left.size() == boxes.size() - 2 &&
                                               !box_with(left, "print vel") &&
                                               !box_with(left, "print other"));

    ASSERT_TRUE(s.step("undo the delete", s.key("ctrl+z")));
    ASSERT_TRUE(save("after undoing the delete"));
    at("undo brings the boxes back where they were moved", dy);

    // The move is undone once more, so the file is the example again.
    ASSERT_TRUE(s.step("undo the move", s.key("ctrl+z")));
    ASSERT_TRUE(save("with every edit undone"));
    at("the boxes are back where the example has them", 0);
    s.step("the file saved at the end equals the bundled example", e2e::text_of(file) == original,
           "compare with every edit undone.zolpat with " + example);

    s.quit(run);
}

}  // namespace

}  // namespace edit_undo_test
