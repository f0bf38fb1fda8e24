// SPDX-License-Identifier: GPL-3.0-or-later
/* The 16-bit interleaved stereo converters of the wave drivers: device frames to the engine's
   left and right buffers, and back, clearing the engine's samples as they are read. */
#pragma once

#include <cstdint>
#include <cstring>

namespace sample_convert {

inline void from_device(const int16_t *__restrict frames, double *__restrict left,
                        double *__restrict right, int32_t count)
{
    constexpr double scale = 1.0 / 32768.0;
    for (int32_t k = 0; k < count; ++k) {
        left[k] = frames[2 * k] * scale;
        right[k] = frames[2 * k + 1] * scale;
    }
}

// Above 1 is 1; below -1, and not a number, is -1 (the comparison fails for NaN). Written as
// the two selects of a maximum and a minimum, which compile without branches.
inline int16_t to_sample(double v)
{
    double low = -1.0 < v ? v : -1.0;
    double clipped = low < 1.0 ? low : 1.0;
    return static_cast<int16_t>(static_cast<int32_t>(clipped * 32767.0));
}

inline void to_device(double *__restrict left, double *__restrict right,
                      int16_t *__restrict frames, int32_t count)
{
    for (int32_t k = 0; k < count; ++k) {
        frames[2 * k] = to_sample(left[k]);
        frames[2 * k + 1] = to_sample(right[k]);
    }
    std::memset(left, 0, sizeof(double) * static_cast<size_t>(count));
    std::memset(right, 0, sizeof(double) * static_cast<size_t>(count));
}

}  // namespace sample_convert
