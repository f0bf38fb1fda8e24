// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string home;
pid_t home_owner = 0;

void remove_home()
{
    if (home.empty() || getpid() != home_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

}  // namespace

void test_home_make()
{
    if (std::getenv("ZOL_HOME")) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    home = pattern;
    home_owner = getpid();
    setenv("ZOL_HOME", home.c_str(), 1);
    std::atexit(remove_home);
    // A Desktop of its own: the user's may not exist where the tests run.
    std::string desktop = home + "/Desktop";
    std::error_code ignored;
    if (std::filesystem::create_directory(desktop, ignored))
        setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
    // Shared data of its own too: /usr/local/share, the default, may not exist either.
    std::string share = home + "/share";
    if (!std::getenv("XDG_DATA_DIRS") && std::filesystem::create_directory(share, ignored))
        setenv("XDG_DATA_DIRS", share.c_str(), 1);
}
