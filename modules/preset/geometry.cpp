// SPDX-License-Identifier: GPL-3.0-or-later
/* The slot grid's geometry: whole squares of the box's size minus its margin, at least one
   column and one row; a point off the grid hits the nearest column or row. */
#include "grid.h"

#include <algorithm>
#include <cmath>

preset_grid preset_grid_make(double width, double height, int32_t size, int32_t spacing,
                             int32_t margin) noexcept
{
    preset_grid g{size, spacing, margin, 1, 1};
    const int32_t pitch = std::max(size + spacing, 1);
    g.columns = std::max(static_cast<int32_t>(std::floor((width - margin) / pitch)), 1);
    g.rows = std::max(static_cast<int32_t>(std::floor((height - margin) / pitch)), 1);
    return g;
}

void preset_grid_corner(const preset_grid &g, int32_t k, double *x, double *y) noexcept
{
    const int32_t pitch = g.size + g.spacing;
    *x = g.margin + ((k - 1) % g.columns) * pitch;
    *y = g.margin + ((k - 1) / g.columns) * pitch;
}

int32_t preset_grid_hit(const preset_grid &g, double x, double y) noexcept
{
    const double pitch = std::max(g.size + g.spacing, 1);
    auto along = [pitch](double at, int32_t margin, int32_t count) {
        double u = (at - margin) / pitch;
        if (!(u > 0)) u = 0;
        return static_cast<int32_t>(std::floor(std::min(u, static_cast<double>(count - 1))));
    };
    return along(x, g.margin, g.columns) + g.columns * along(y, g.margin, g.rows) + 1;
}
