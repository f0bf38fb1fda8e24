// SPDX-License-Identifier: GPL-3.0-or-later
/* A runtime folder of the test process's own: the user's runtime folder holds the local sockets
   under fixed names (the remote-object server's pipe among them), so two test programs, or two
   runs of one, that each listened there would take each other's sockets. Pointing
   XDG_RUNTIME_DIR at a fresh private folder, made once per process and removed at exit, gives
   every run names no other run sees; the product's own choice of folder is unchanged. */
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

inline std::string &private_runtime_folder_name()
{
    static std::string name;
    return name;
}

inline pid_t &private_runtime_folder_owner()
{
    static pid_t owner = 0;
    return owner;
}

// At exit of the process that made it only: a child that exits leaves its parent's folder.
inline void remove_private_runtime_folder()
{
    std::error_code ignored;
    if (!private_runtime_folder_name().empty() && getpid() == private_runtime_folder_owner())
        std::filesystem::remove_all(private_runtime_folder_name(), ignored);
}

/* The folder's name, empty when none could be made. mkdtemp makes it readable by the user
   only, as the product asks of a runtime folder. */
inline const std::string &use_private_runtime_folder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zol-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        private_runtime_folder_name() = pattern;
        private_runtime_folder_owner() = getpid();
        setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
        std::atexit(remove_private_runtime_folder);
    });
    return private_runtime_folder_name();
}
