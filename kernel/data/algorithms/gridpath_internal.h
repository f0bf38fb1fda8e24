// SPDX-License-Identifier: GPL-3.0-or-later
/* Test hook of the grid path search. */
#pragma once

#include "platform/internal_api.h"

/* The millisecond clock the search's budget is measured on; null restores systimer_gettime. */
ZOL_INTERNAL void astar_setclock(double (*clock)(void)) noexcept;
