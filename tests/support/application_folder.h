// SPDX-License-Identifier: GPL-3.0-or-later
/* Makes a test's folder the application folder while it lives (where packages and the
   application's own folders are looked for), and puts the one before back after. Main
   thread. */
#pragma once

#include <cstdint>

#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_path.h"

class AsApplicationFolder {
public:
    explicit AsApplicationFolder(int16_t path) : saved(path_getapppath()) { path_setapppath(path); }
    ~AsApplicationFolder() { path_setapppath(saved); }
    AsApplicationFolder(const AsApplicationFolder &) = delete;
    AsApplicationFolder &operator=(const AsApplicationFolder &) = delete;

private:
    int16_t saved;
};
