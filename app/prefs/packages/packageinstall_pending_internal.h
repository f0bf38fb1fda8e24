// SPDX-License-Identifier: GPL-3.0-or-later
/* The pending-install file, "packages_install.json" in the "packages_install" folder of the
   preferences folder: {"remove": [names], "install": [archive file names]}. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

/* Appends value to the list ("remove" or "install") and writes the file; for an install the
   archive is copied into the folder when it lies elsewhere. 0 or -1. */
ZOL_INTERNAL int32_t packages_schedule(const char *list, const char *value,
                                       int16_t archive_folder) noexcept;
