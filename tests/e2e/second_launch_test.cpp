// SPDX-License-Identifier: GPL-3.0-or-later
/* Launching the real zolrt while one runs: a launch on another display with another home folder
   runs on its own and opens its document there; a launch of the same user, display and home
   folder hands its document to the running one, which opens it, and ends at once with status 0.
   Each run ends cleanly. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/scenario.h"

namespace second_launch_test {

namespace {

TEST(Desktop, ASecondLaunchElsewhereRunsOnItsOwnAndOneAlikeHandsOver)
{
    e2e::Scenario s("second_launch");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    XSession other;
    ASSERT_TRUE(s.step("start a second X server", other.ready()));
    const std::string example = std::string(ZOL_EXAMPLES_DIR) + "/route_select.zolpat";
    const std::string elsewhere = s.folder + "/elsewhere.zolpat";
    const std::string handed = s.folder + "/handed.zolpat";
    std::filesystem::copy_file(example, elsewhere);
    std::filesystem::copy_file(example, handed);

    ZolrtRun first(s.x, s.folder + "/first", {});
    ASSERT_TRUE(s.step("start zolrt", first.started()));
    ASSERT_TRUE(s.step("console window shows", s.window("Zol Runtime", false)));

    ZolrtRun second(other, s.folder + "/second", {elsewhere});
    ASSERT_TRUE(s.step("start zolrt on the other display", second.started()));
    std::string ids;
    s.step("its document opens on the other display", other.find_window("elsewhere", &ids),
           second.output());
    s.step("it does not take itself for a second instance",
           second.output().find("Another instance") == std::string::npos &&
               second.errors().find("Another instance") == std::string::npos,
           second.output());

    ZolrtRun third(s.x, s.folder + "/third", {handed}, "", s.folder + "/first/home");
    ASSERT_TRUE(s.step("start zolrt again on the first display", third.started()));
    const int handedStatus = third.ended();
    s.step("the launch alike hands over and ends with status 0", handedStatus == 0,
           "status " + std::to_string(handedStatus));
    s.no_fault(third, "the launch that handed over");
    ASSERT_TRUE(s.step("the running one opens the handed document", s.window("handed")));

    s.quit(first);
    // The other display has no window manager: a click gives its window the keys.
    std::string geometry;
    const std::string id = ids.substr(0, ids.find('\n'));
    ASSERT_TRUE(s.step("place of the window on the other display",
                       other.xdotool({"getwindowgeometry", "--shell", id}, &geometry)));
    int x = 0, y = 0, width = 0, height = 0;
    for (size_t at = 0; at < geometry.size();) {
        const size_t end = geometry.find('\n', at);
        const std::string line = geometry.substr(at, end - at);
        const int value = std::atoi(line.c_str() + line.find('=') + 1);
        if (line.rfind("X=", 0) == 0) x = value;
        if (line.rfind("Y=", 0) == 0) y = value;
        if (line.rfind("WIDTH=", 0) == 0) width = value;
        if (line.rfind("HEIGHT=", 0) == 0) height = value;
        at = end == std::string::npos ? end : end + 1;
    }
    ASSERT_TRUE(s.step("focus the window on the other display",
                       other.xdotool({"mousemove", "--sync", std::to_string(x + width / 2),
                                      std::to_string(y + height - 20), "click", "1"})));
    ASSERT_TRUE(s.step("quit key command on the other display",
                       other.xdotool({"key", "--clearmodifiers", "ctrl+q"})));
    const int status = second.ended();
    if (status == -1) second.stop();
    s.step("the run on the other display ends with status 0", status == 0,
           "status " + std::to_string(status));
    s.no_fault(second, "the run on the other display");
}

}  // namespace

}  // namespace second_launch_test
