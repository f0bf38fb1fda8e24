// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string home;
pid_t home_owner = 0;
std::string runtime_folder;  // the process's XDG_RUNTIME_DIR, made with the home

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
    // The folder of makers' settings (where crash reports go) follows XDG_CONFIG_HOME, else
    // $HOME/.config, which the runtime makes when missing: one of its own as well.
    std::string config = home + "/config";
    if (!std::getenv("XDG_CONFIG_HOME") && std::filesystem::create_directory(config, ignored))
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // And a runtime folder, private as the system's is, even where the user has one: the local
    // sockets live there under fixed names (the remote-object server's pipe among them), so two
    // runs listening in one folder would take each other's sockets, and without any folder they
    // would go to the shared fallback in /tmp and stay after the run.
    std::string runtime = home + "/run";
    if (std::filesystem::create_directory(runtime, ignored) && chmod(runtime.c_str(), 0700) == 0) {
        runtime_folder = runtime;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

std::string test_home_runtimefolder()
{
    if (!runtime_folder.empty()) return runtime_folder;
    const char *inherited = std::getenv("XDG_RUNTIME_DIR");  // a death test's re-run child
    return home.empty() && inherited ? inherited : "";
}
