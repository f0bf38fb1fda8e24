// SPDX-License-Identifier: GPL-3.0-or-later
/* The slot grid's geometry: how many squares a box of a size shows, where slot k sits and
   which slot a point hits. Plain arithmetic, tested on its own. */
#pragma once

#include <cstdint>

struct preset_grid {
    int32_t size;    /* side of a square ("bubblesize") */
    int32_t spacing; /* between squares */
    int32_t margin;  /* around the grid */
    int32_t columns, rows;
};

preset_grid preset_grid_make(double width, double height, int32_t size, int32_t spacing,
                             int32_t margin) noexcept;
/* The top-left corner of slot k (from 1). */
void preset_grid_corner(const preset_grid &g, int32_t k, double *x, double *y) noexcept;
/* The slot a point hits: off the grid counts as the nearest column or row. */
int32_t preset_grid_hit(const preset_grid &g, double x, double y) noexcept;

/* Where the hover label of slot k goes in a box of width by height, for a text w by h: its
   rectangle and the layout flags. */
struct preset_label {
    double x, y, width, height;
    int32_t flags;
};
preset_label preset_grid_label(const preset_grid &g, int32_t k, double width, double height,
                               double w, double h) noexcept;
