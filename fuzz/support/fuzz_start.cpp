// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel as zolrt starts it, made once on the first input; it lives until the process
   ends, as the fuzzer never returns from its loop. */
#include "fuzz/support/fuzz_start.h"

#include "app/shell/startup.h"
#include "kernel/object/post_internal.h"

void fuzz_start_kernel()
{
    static const bool started = [] {
        console_setechostdout(0);
        zol_startup_early();
        zol_startup_main();
        return true;
    }();
    (void)started;
}
