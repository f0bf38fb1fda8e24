// SPDX-License-Identifier: GPL-3.0-or-later
/* A save that fails in the real zolrt keeps the edits: the program runs with a file size limit
   smaller than the document (as a full disk refuses the write), an edit is made, the save key
   command fails and an alert names the file and the reason, the save-as dialog that follows is
   cancelled, one more edit is made and undone, and the quit key command still asks to save the
   first edit; once that too is undone the program quits without a question. The file on disk
   stays as it was. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace failed_save_test {

namespace {

using e2e::box_with;

using e2e::Box;

// A script that starts zolrt with writes past a few kilobytes refused (EFBIG, the signal
// ignored), as a disk that is full refuses them.
std::string limited_program(const std::string &folder)
{
    const std::string script = folder + "/zolrt-limited.sh";
    std::ofstream(script) << "#!/bin/bash\ntrap '' XFSZ\nulimit -f 8\nexec '" << ZOLRT_PATH
                          << "' \"$@\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

TEST(Desktop, AFailedSaveKeepsTheEditsAndQuitStillAsks)
{
    e2e::Scenario s("failed_save");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string example = std::string(ZOL_EXAMPLES_DIR) + "/route_select.zolpat";
    const std::string file = s.folder + "/route_select.zolpat";
    std::filesystem::copy_file(example, file);
    ASSERT_GT(std::filesystem::file_size(file), 8u * 1024u);  // past the limit
    const std::string original = e2e::text_of(file);
    const std::vector<Box> boxes = e2e::boxes_of(file);
    const Box *vel = box_with(boxes, "print vel"), *other = box_with(boxes, "print other");
    ASSERT_TRUE(s.step("read the example", vel && other));

    ZolrtRun run(s.x, s.folder, {file}, limited_program(s.folder));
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
    ASSERT_TRUE(s.step("rubber band", s.drag({other->rect.getRight() + 5, other->rect.getBottom() + 12},
                                             {vel->rect.getX() - 4, vel->rect.getY() - 8})));
    ASSERT_TRUE(s.step("the first edit: move down", s.key("shift+Down")));
    std::string ids;

    ASSERT_TRUE(s.step("save key command", s.key("ctrl+s")));
    s.step("an alert says the save failed", s.x.find_window("^Zol$", &ids));
    s.shot("the failed save's alert");
    ASSERT_TRUE(s.step("dismiss the alert", s.key("Return")));
    ASSERT_TRUE(s.step("the save-as dialog follows", s.x.find_window("^Save As$", &ids)));
    ASSERT_TRUE(s.step("cancel the save-as dialog", s.key("Escape")));
    ASSERT_TRUE(s.step("back in the patcher window", s.window("route_select")));
    s.step("the file is as it was", e2e::text_of(file) == original);

    ASSERT_TRUE(s.step("focus the window again", s.click({520, 320})));
    ASSERT_TRUE(s.step("rubber band again", s.drag({other->rect.getRight() + 5, other->rect.getBottom() + 40},
                                                   {vel->rect.getX() - 4, vel->rect.getY() - 8})));
    ASSERT_TRUE(s.step("one more edit", s.key("shift+Down")));
    ASSERT_TRUE(s.step("undo it", s.key("ctrl+z")));

    ASSERT_TRUE(s.step("quit key command", s.key("ctrl+q")));
    ASSERT_TRUE(s.step("quitting asks to save the changes", s.x.find_window("^Zol$", &ids)));
    s.shot("the save question at quit");
    ASSERT_TRUE(s.step("answer: cancel", s.key("Escape")));
    // Still running with the edit: taking it back leaves nothing to ask about.
    ASSERT_TRUE(s.step("back in the patcher window after the question", s.window("route_select")));
    ASSERT_TRUE(s.step("focus the window once more", s.click({520, 320})));
    ASSERT_TRUE(s.step("undo the first edit", s.key("ctrl+z")));
    s.quit(run);
    s.step("the file is still as it was", e2e::text_of(file) == original);
}

}  // namespace

}  // namespace failed_save_test
