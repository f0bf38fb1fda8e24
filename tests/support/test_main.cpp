// SPDX-License-Identifier: GPL-3.0-or-later
/* The main of every test program: starts the kernel the way zolrt does, keeps console lines
   off standard output (tests read them through the capture hook), then runs the tests. The
   user's folders (preferences, temporary folder) point at a fresh folder of the run's own, so
   no test reads or writes the real user's settings; it goes when the program ends, also
   through exit, but only in the process that made it (a death test's forked child shares it). */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/startup.h"
#include "kernel/object/post_internal.h"

namespace {

std::string home;
pid_t home_owner = 0;

void remove_home()
{
    if (home.empty() || getpid() != home_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

// A death test's re-run child finds ZOL_HOME set by its parent and uses that folder.
void make_home()
{
    if (std::getenv("ZOL_HOME")) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    home = pattern;
    home_owner = getpid();
    setenv("ZOL_HOME", home.c_str(), 1);
    std::atexit(remove_home);
}

}  // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    make_home();
    console_setechostdout(0);
    zol_startup_early();
    zol_startup_main();
    int result = RUN_ALL_TESTS();
    zol_shutdown();
    return result;
}
