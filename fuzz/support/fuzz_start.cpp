// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel as zolrt starts it, made once on the first input; it lives until the process
   ends, as the fuzzer never returns from its loop. What start-up writes to the debugger output
   is what zolrt would say of its own run (a fuzzing process has no interfaces folder, for one),
   not a finding: it is kept out of the fuzzer's output, as the test programs keep it out of
   theirs. */
#include "fuzz/support/fuzz_start.h"

#include <juce_events/juce_events.h>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "kernel/object/console/post_internal.h"

namespace {

void drop_startup_text(void *, const char *) {}

bool running = false;  // main thread

}  // namespace

void fuzz_start_kernel()
{
    static const bool started = [] {
        console_setechostdout(0);
        debugout_sethook(drop_startup_text, nullptr);
        interface_setexpected(0);  // started without the program's interfaces folder
        zol_startup_early();
        zol_startup_main();
        debugout_sethook(nullptr, nullptr);
        running = true;
        return true;
    }();
    (void)started;
}

void fuzz_stop_kernel()
{
    if (!running) return;
    running = false;
    debugout_sethook(drop_startup_text, nullptr);
    zol_shutdown();
    debugout_sethook(nullptr, nullptr);
    juce::DeletedAtShutdown::deleteAll();
}
