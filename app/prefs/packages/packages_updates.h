// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether package updates are available: one process-wide word that the package manager's
   toolbar badge reads. Nothing in the runtime checks for updates yet, so it stays 0 until a
   checker sets it. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

/* Nonzero while package updates are available. */
ZOL_INTERNAL int32_t packages_updatesavailable(void) noexcept;
/* Stores the word (what an update checker calls). */
ZOL_INTERNAL void packages_setupdatesavailable(int32_t available) noexcept;
