// SPDX-License-Identifier: GPL-3.0-or-later
/* What ./run.sh does once Zol is built (scripts/launch, which it ends in), met the way a
   newcomer meets it: where no display answers it runs the counter example headless, says so in
   one line and quits by itself with status 0; with a display it opens the example in a window
   titled by its file, which stays open until the person quits. */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/scenario.h"

namespace run_script_test {

namespace {

const std::string launch = std::string(ZOL_SCRIPTS_DIR) + "/launch";

TEST(RunScript, WithoutADisplayRunsTheCounterHeadlessAndSaysSo)
{
    e2e::Scenario s("run_script_headless");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    // The session's DISPLAY taken away again: no display answers. The counter quits by
    // itself; the timeout only guards against a hang.
    std::string out;
    const int status = s.x.run({"env", "-u", "DISPLAY", "ZOL_HOME=" + s.folder + "/home", "timeout",
                                std::to_string(hang_guard.count()), launch, ZOLRT_PATH}, &out);
    s.step("the headless run quits by itself with status 0", status == 0,
           "status " + std::to_string(status) + "\n" + out);
    int saying = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        saying += line.rfind("run.sh: no display", 0) == 0 ? 1 : 0;
    s.step("one line says the counter example runs headless",
           saying == 1 && out.rfind("run.sh: no display, so the counter example runs headless", 0) == 0,
           out);
    s.step("the counter counts to ten", out.find("print: 10\n") != std::string::npos, out);
}

TEST(RunScript, WithADisplayOpensTheExampleUntilTheUserQuits)
{
    e2e::Scenario s("run_script_window");
    ASSERT_TRUE(s.step("start X server", s.x.ready()));
    ZolrtRun run(s.x, s.folder, {ZOLRT_PATH}, launch);
    ASSERT_TRUE(s.step("start the launch script", run.started()));
    ASSERT_TRUE(s.step("window titled by the example's file", s.window("route_select")));
    // The example has run (its loadbang printed) and the window is still there: it waits for
    // the person, not for the patch to end.
    ASSERT_TRUE(s.step("the example's prints are written", e2e::folder_until(s.folder, [&] {
        return run.output().find("neither") != std::string::npos;
    }), run.output()));
    ASSERT_TRUE(s.step("the window stays open after the example ran", s.window("route_select")));
    s.quit(run);
}

}  // namespace

}  // namespace run_script_test
