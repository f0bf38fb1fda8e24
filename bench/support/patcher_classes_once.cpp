// SPDX-License-Identifier: GPL-3.0-or-later
/* zol_patcher_classes_once: runs start-up as zolrt does up to its "patcher classes" step, times
   that one step (the symbol table and the ordered class set-up) and prints the nanoseconds it
   took; the process then ends at once. The set-up runs once per process, so each figure needs a
   process of its own. */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell/startup.h"
#include "kernel/object/console/post_internal.h"

int main()
{
    console_setechostdout(0);
    zol_startup_early();
    int32_t count = 0;
    const t_startup_step *steps = startup_steps(STARTUP_STAGE_MAIN, &count);
    for (int32_t i = 0; i < count; ++i) {
        if (std::strcmp(steps[i].name, "patcher classes") == 0) {
            const auto start = std::chrono::steady_clock::now();
            steps[i].run();
            const auto took = std::chrono::steady_clock::now() - start;
            std::printf("%lld\n", static_cast<long long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
            std::fflush(stdout);
            std::_Exit(0);
        }
        if (steps[i].run) steps[i].run();
    }
    return 1;
}
