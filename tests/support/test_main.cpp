// SPDX-License-Identifier: GPL-3.0-or-later
/* The main of every test program: starts the kernel the way zolrt does, keeps console lines
   off standard output (tests read them through the capture hook), then runs the tests. The
   user's folders point at a fresh folder of the run's own (test_home.h). */
#include <gtest/gtest.h>

#include "app/shell/post_internal.h"
#include "app/shell/startup.h"
#include "support/test_home.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    test_home_make();
    console_setechostdout(0);
    zol_startup_early();
    zol_startup_main();
    int result = RUN_ALL_TESTS();
    zol_shutdown();
    return result;
}
