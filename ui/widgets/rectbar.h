// SPDX-License-Identifier: GPL-3.0-or-later
/* The rectangle bar box class, "rectbar" of "box". Main thread. */
#pragma once

#include "platform/internal_api.h"

/* Registers "rectbar" in "box"; once. */
ZOL_INTERNAL void rectbar_initclass(void) noexcept;
