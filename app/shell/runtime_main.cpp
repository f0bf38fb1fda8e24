// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's command line. "--headless" runs without windows with the console on standard
   output; arguments that begin with "-" are skipped, the rest name documents to open. */
#include <cstring>

#include "app/shell/post_internal.h"
#include "app/shell/startup.h"

int zol_runtime_main(int argc, char **argv) noexcept
{
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    }
    (void)headless;  // no windows exist yet: every run is headless for now

    zol_startup_early();
    zol_startup_main();
    post("Zol is starting: %s", zol_versiontext());
    zol_shutdown();
    post("Zol is quitting");
    return 0;
}
