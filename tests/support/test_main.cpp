// SPDX-License-Identifier: GPL-3.0-or-later
/* The main of every test program: starts the kernel the way zolrt does, keeps console lines
   off standard output (tests read them through the capture hook), then runs the tests. A toolkit assertion or leak
   report fails the test it happens in, or the program (toolkit_faults.h). The
   user's folders point at a fresh folder of the run's own (test_home.h). Opening a document or
   running a start-up folder moves the default path, as it should; each test starts again from
   the default path start-up left, so no test sees where the one before it opened a file. The
   toolkit's singletons go at the end, as its shutdown in zolrt frees them. What start-up and
   quit write to the debugger output is what zolrt would say of its own run (a test program
   starts without the program's interfaces folder on purpose, and says so before start-up, so
   that is not reported): it is shown only when a test fails, after the results;
   the tests of start-up read those lines themselves. On a display the window-manager names
   are made first, as zolrt makes them before the toolkit connects: the toolkit only looks
   them up, and keeps what it found for every later test of the program. A web view re-runs the
   program as its browser child, which starts nothing of this. */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#include "app/shell/application.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "kernel/object/console/post_internal.h"
#include "platform/window_os.h"
#include "support/held_debug_output.h"
#include "support/test_home.h"
#include "support/toolkit_faults.h"
#include "zol_path.h"

namespace {

class DefaultPathReset : public testing::EmptyTestEventListener {
public:
    explicit DefaultPathReset(int16_t path) : path(path) {}
    void OnTestEnd(const testing::TestInfo &) override { path_setdefault_plain(path); }

private:
    int16_t path;
};

}  // namespace

int main(int argc, char **argv)
{
    runtime_webchild(argc, argv);  // a web view's browser child, as in zolrt
    toolkit_faults::install();
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // names only: no kernel needed
    if (std::getenv("DISPLAY")) os_window_makemanagernames();
    test_home_make();
    console_setechostdout(0);
    HeldDebugOutput own_run;
    own_run.hold();
    interface_setexpected(0);
    zol_startup_early();
    zol_startup_main();
    own_run.release();
    testing::UnitTest::GetInstance()->listeners().Append(
        new DefaultPathReset(path_getdefault()));
    int result = RUN_ALL_TESTS();
    own_run.hold();
    zol_shutdown();
    own_run.release();
    if (result != 0) own_run.show();
    // What the toolkit's own shutdown frees after zolrt's: the font and glyph caches that
    // tests drawing text fill, which the toolkit would otherwise count as leaked.
    juce::DeletedAtShutdown::deleteAll();
    return toolkit_faults::result(result);
}
