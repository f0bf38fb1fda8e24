// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's saved definitions and cells in its box dictionary ("rowdef", "coldef", "celldef",
   "cellmap"): written when the patcher is saved, read back when the box is made. */
#pragma once

#include "tablegrid.h"
#include "zol_dictionary.h"

/* Appends the keys that have entries. Definitions beyond the grid's counts are not written;
   cells only with savemode on and no outside source shown. */
void tablegrid_savestate(tablegrid *x, t_dictionary *d) noexcept;
/* Loads every entry of the keys the dictionary holds into the stores, past the read-only
   guard. */
void tablegrid_restorestate(tablegrid *x, t_dictionary *d) noexcept;
