// SPDX-License-Identifier: GPL-3.0-or-later
/* The bounds the cord doubles report: the box of their points (x, y pairs) grown by the line's
   width around them; no points leave the bounds as they are. */
#pragma once

#include <algorithm>
#include <vector>

inline void cord_points_bounds(const std::vector<double> &points, double bounds[4])
{
    if (points.empty()) return;
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (size_t i = 0; i < points.size(); ++i) {
        lo[i % 2] = std::min(lo[i % 2], points[i]);
        hi[i % 2] = std::max(hi[i % 2], points[i]);
    }
    bounds[0] = lo[0] - 4;
    bounds[1] = lo[1] - 4;
    bounds[2] = hi[0] - lo[0] + 8;
    bounds[3] = hi[1] - lo[1] + 8;
}
