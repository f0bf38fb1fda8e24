// SPDX-License-Identifier: GPL-3.0-or-later
/* zol_first_load FOLDER FILE: starts the kernel as zolrt does, opens the patcher file once (its
   loadbang done) and prints the nanoseconds that took; the process then ends at once, without
   freeing what it loaded. Benchmarks start it afresh for every figure, so the load meets memory
   no load has used before, as the first document a user opens does. */
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/shell/startup.h"
#include "kernel/files/specialfolders_internal.h"
#include "kernel/object/post_internal.h"
#include "zol_loader.h"
#include "zol_object.h"
#include "zol_path.h"

int main(int argc, char **argv)
{
    if (argc != 3) return 1;
    console_setechostdout(0);
    zol_startup_early();
    zol_startup_main();
    const int16_t folder = path_folderid(argv[1], 0);
    if (!folder) return 1;
    path_addpath(folder, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    t_object *patcher = fileload(argv[2], folder);
    const auto took = std::chrono::steady_clock::now() - start;
    if (!patcher) return 1;
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
    std::fflush(stdout);
    std::_Exit(0);
}
