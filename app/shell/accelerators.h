// SPDX-License-Identifier: GPL-3.0-or-later
/* The shortcut table the message loop translates keys through: the menus rebuild their table
   and install it here with its number of entries; the window glue reads it. Main thread. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Holds the menus' current table (asked through the menu hooks) with count entries for the
   message loop. The holder is plain memory: it needs no message manager of the toolkit. */
ZOL_INTERNAL void accelerators_install(int32_t count) ZOL_NOEXCEPT;
/* The held table and its number of entries (null and 0 before the first install). */
ZOL_INTERNAL const void *accelerators_current(int32_t *count) ZOL_NOEXCEPT;
