// SPDX-License-Identifier: GPL-3.0-or-later
/* The main of every benchmark program: starts the kernel as zolrt does, quietly. */
#include <benchmark/benchmark.h>

#include "app/shell/startup.h"
#include "kernel/object/post_internal.h"

int main(int argc, char **argv)
{
    console_setechostdout(0);
    zol_startup_early();
    zol_startup_main();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zol_shutdown();
    return 0;
}
