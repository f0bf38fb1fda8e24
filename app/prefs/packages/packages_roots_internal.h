// SPDX-License-Identifier: GPL-3.0-or-later
/* The package roots, looked for afresh on each call since the support and application
   folders can change under tests and the package registry compares what it was built from.
   Main thread. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal_api.h"

struct PackageRoot {
    std::string folder;        /* full name, no trailing separator */
    bool application = false;  /* "packages" in the application folder */
    bool user = false;         /* the user package folder, in the user's data folder */
};

/* The roots that exist: the application's (support folder, application folder), then the user
   package folder. */
ZOL_INTERNAL std::vector<PackageRoot> packages_roots(void);
/* The user package folder's full name, whether it exists or not; empty without a user data
   folder. */
ZOL_INTERNAL std::string packages_userfolder(void);
/* The full name of folder path, no trailing separator; empty when it names no folder. */
ZOL_INTERNAL std::string packages_foldername(int16_t path);
