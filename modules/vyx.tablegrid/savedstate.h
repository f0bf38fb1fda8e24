// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's saved definitions and cells in its box dictionary ("rowdef", "coldef", "celldef",
   "cellmap"): written when the patcher is saved, read back when the box is made. */
#pragma once

#include "tablegrid.h"
#include "zol_dictionary.h"

/* Appends the keys that have entries. Definitions beyond the grid's counts are not written;
   cells only with savemode on and no outside source shown. */
void tablegrid_savestate(tablegrid *x, t_dictionary *d) noexcept;
/* The store whose cells a save writes: the user's own cells, also while a meter shows instead
   (they are only kept aside then); null while a coll or matrix is shown. */
functionblock *tablegrid_savedcells(tablegrid *x) noexcept;
/* Loads every entry of the keys the dictionary holds into the stores, past the read-only
   guard. */
void tablegrid_restorestate(tablegrid *x, t_dictionary *d) noexcept;
