// SPDX-License-Identifier: GPL-3.0-or-later
/* The slot grid's geometry: whole squares of the box's size minus its margin, at least one
   column and one row; a point off the grid hits the nearest column or row. */
#include "grid.h"

#include <algorithm>
#include <cmath>

// Each count takes the box's size less one margin, divides by the pitch (size plus spacing) and
// rounds down. A box of 100 by 40 with size 8, spacing 2 and margin 4 has pitch 10, so 9 columns
// and 3 rows. Both counts stay at 1 or more, which the division by columns in preset_grid_corner
// needs.
preset_grid preset_grid_make(double width, double height, int32_t size, int32_t spacing,
                             int32_t margin) noexcept
{
    preset_grid g{size, spacing, margin, 1, 1};
    const int32_t pitch = std::max(size + spacing, 1);
    g.columns = std::max(static_cast<int32_t>(std::floor((width - margin) / pitch)), 1);
    g.rows = std::max(static_cast<int32_t>(std::floor((height - margin) / pitch)), 1);
    return g;
}

// Slots run in reading order from 1. With 9 columns, pitch 10 and margin 4, slot 12 is column 2,
// row 1 counted from 0, so its corner is at 24, 14.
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
        // The negated test also sends a NaN to 0, before the conversion to an integer.
        if (!(u > 0)) u = 0;
        return static_cast<int32_t>(std::floor(std::min(u, static_cast<double>(count - 1))));
    };
    // This undoes preset_grid_corner: column 2 and row 1 of 9 columns give 2 + 9 + 1 = 12. The gap
    // after a square counts as part of that square.
    return along(x, g.margin, g.columns) + g.columns * along(y, g.margin, g.rows) + 1;
}

preset_label preset_grid_label(const preset_grid &g, int32_t k, double width, double height,
                               double w, double h) noexcept
{
    double sx = 0, sy = 0;
    preset_grid_corner(g, k, &sx, &sy);
    const double s = g.size, pitch = g.size + g.spacing, right = sx + s;
    const bool fits_right = right + w + 5 <= width - 2;
    preset_label l{sx, sy, s, s, 0};
    if (s > w + 1 && s > h + 2) return l;  // in the square itself
    if (w < s && h < s) {
        l.x = fits_right ? sx + pitch : sx - pitch;
    } else {
        l.flags = 3;
        l.width = w;
        l.height = std::max(s, h);
        l.x = fits_right ? right + g.spacing : sx - g.spacing - w;
        // A label that would cross the left edge goes right with its width cut, or, without room
        // there, left from 2 up to the square.
        if (l.x < 5) {
            if (right + g.spacing + 2 < width - 2) {
                l.x = right + g.spacing;
                l.width = std::min(w, width - 2 - l.x);
            } else {
                l.x = 2;
                l.width = std::max(sx - g.spacing - 2, 1.0);
            }
        }
    }
    if (l.y + l.height > height) l.y = std::max(height - l.height, 0.0);
    return l;
}
