// SPDX-License-Identifier: GPL-3.0-or-later
/* A locked patcher marks no inlets or outlets: the rows of every box where an unlocked view
   draws its let marks are one even colour. The example opens locked (its file names no
   "locked"). Disabled until the view leaves the marks out: today they show locked too. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenario.h"

namespace {

TEST(Desktop, DISABLED_LockedPatcherMarksNoLets)
{
    e2e::Scenario s("locked_lets");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    const std::string file = s.folder + "/route_select.zolpat";
    std::filesystem::copy_file(std::string(ZOL_EXAMPLES_DIR) + "/route_select.zolpat", file);
    const std::vector<e2e::Box> boxes = e2e::boxes_of(file);
    ASSERT_TRUE(s.step("read the file's boxes", !boxes.empty()));
    ZolrtRun run(s.x, s.folder, {file});
    ASSERT_TRUE(s.step("start zolrt", run.started()));
    ASSERT_TRUE(s.step("window titled by the file", s.window("route_select")));
    juce::Image screen;
    s.until("every box drawn", [&](const juce::Image &shown) {
        screen = shown;
        for (const e2e::Box &b : boxes)
            if (!e2e::drawn_over(shown, b.rect + s.canvasOrigin, s.canvas)) return false;
        return true;
    });
    for (const e2e::Box &b : boxes) {
        const int marked = e2e::let_mark_pixels(screen, b.rect + s.canvasOrigin);
        s.step("locked box \"" + b.text + "\" marks no inlet or outlet", marked == 0,
               std::to_string(marked) + " pixels of a let mark");
    }
    s.quit(run);
}

}  // namespace
