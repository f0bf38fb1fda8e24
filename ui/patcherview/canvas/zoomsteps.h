// SPDX-License-Identifier: GPL-3.0-or-later
/* The zoom factors a person steps through: the zoom menu's choices, the zoom in and zoom out
   commands' stops, and the range the mouse wheel zooms within. Plain functions of their
   arguments. */
#pragma once

#include <iterator>

namespace zoomsteps {

inline constexpr double steps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
inline constexpr double least = steps[0], most = steps[std::size(steps) - 1];

/* The next stop above zoom (up) or below it; zoom itself when it is at the end already. A
   zoom between stops goes to the nearer stop on that side. */
inline double next(double zoom, bool up)
{
    constexpr double slack = 0.001;  // a zoom this close to a stop is at it
    if (up) {
        for (double s : steps)
            if (s > zoom + slack) return s;
    } else {
        for (auto it = std::rbegin(steps); it != std::rend(steps); ++it)
            if (*it < zoom - slack) return *it;
    }
    return zoom;
}

/* zoom kept within the stops' range. */
inline double within(double zoom)
{
    return zoom < least ? least : zoom > most ? most : zoom;
}

}  // namespace zoomsteps
