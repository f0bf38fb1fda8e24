// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a file came with the program or an installed package, for documents whose content
   may act on the program (a tour's buttons send messages to windows). Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

/* 1 when file name of folder path lies in the application folder or a package root (the
   user's installed packages included), after "." and ".." and links are resolved; else 0. */
ZOL_INTERNAL int32_t packages_isinstalledfile(int16_t path, const char *name) noexcept;
