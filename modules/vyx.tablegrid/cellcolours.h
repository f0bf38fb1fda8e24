// SPDX-License-Identifier: GPL-3.0-or-later
/* What one cell is painted with: its background and text colours, chosen from the cell,
   column and row definitions, the header state, the row and column blends and the box's
   defaults, and its justification. Main thread. */
#pragma once

#include <cstdint>

#include "zol_geometry.h"

struct tablegrid;

struct tablegrid_cellstyle {
    t_jrgba background;
    t_jrgba text;
    int32_t just;    /* 0 left, 1 centred, 2 right */
    int32_t header;  /* 1: a header cell (col < rowhead or row < colhead) */
};

void tablegrid_cellstyle_of(tablegrid *x, int32_t col, int32_t row,
                            tablegrid_cellstyle *out) noexcept;
/* The text layout's justification flags of a justification value, centred vertically. */
int32_t tablegrid_justflags(int32_t just) noexcept;
