// SPDX-License-Identifier: GPL-3.0-or-later
/* Object prototypes offered by packages: the files of every package's "prototypes" folder,
   recorded at start-up so prototype menus can list them. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

/* Forgets the recorded prototypes and records the files of every package's "prototypes"
   folder, packages in their usual order, files in name order within each. */
ZOL_INTERNAL void prototypes_register(void) noexcept;
/* How many prototypes are recorded. */
ZOL_INTERNAL int32_t prototypes_count(void) noexcept;
/* The full name of the prototype at index, or null outside 0 .. count - 1. Valid until the
   next prototypes_register. */
ZOL_INTERNAL const char *prototypes_get(int32_t index) noexcept;
