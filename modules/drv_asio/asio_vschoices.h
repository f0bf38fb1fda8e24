// SPDX-License-Identifier: GPL-3.0-or-later
/* The I/O vector sizes the ASIO driver offers, from the driver's minimum, maximum, preferred
   size and granularity: the preferred size alone when choices are limited or the granularity
   is 0; powers of two from the minimum for granularity -1; for a granularity g > 0 a grid
   through the preferred size whose step is the smallest multiple of g that gives fewer than
   32 steps from the minimum to the maximum; nothing for any other granularity. */
#pragma once

#include <cstdint>

namespace asio_vschoices {

constexpr int32_t most = 32;

struct Sizes {
    int32_t minimum, maximum, preferred, granularity;
};

/* Writes the choices into out (room for most) and answers their number. */
inline int32_t choices(const Sizes &s, bool limited, int32_t *out)
{
    int32_t n = 0;
    if (limited || s.granularity == 0) {
        out[n++] = s.preferred;
        return n;
    }
    if (s.granularity == -1) {
        for (int64_t v = s.minimum; v > 0 && v <= s.maximum && n < most; v *= 2)
            out[n++] = static_cast<int32_t>(v);
        return n;
    }
    if (s.granularity < 0) return 0;
    int64_t span = static_cast<int64_t>(s.maximum) - s.minimum;
    int64_t step = s.granularity;
    while (span / step >= most) step += s.granularity;
    int64_t first = s.minimum + (static_cast<int64_t>(s.preferred) - s.minimum) % step;
    for (int64_t v = first; v <= s.maximum && n < most; v += step)
        out[n++] = static_cast<int32_t>(v);
    return n;
}

}  // namespace asio_vschoices
