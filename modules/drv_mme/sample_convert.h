// SPDX-License-Identifier: GPL-3.0-or-later
/* The 16-bit interleaved stereo converters of the wave drivers: device frames to the engine's
   left and right buffers, and back, clearing the engine's samples as they are read. */
#pragma once

#include <cstdint>

namespace sample_convert {

inline void from_device(const int16_t *frames, double *left, double *right, int32_t count)
{
    constexpr double scale = 1.0 / 32768.0;
    for (int32_t k = 0; k < count; ++k) {
        left[k] = frames[2 * k] * scale;
        right[k] = frames[2 * k + 1] * scale;
    }
}

// Above 1 is 1; below -1, and not a number, is -1 (the comparison fails for NaN).
inline int16_t to_sample(double v)
{
    double clipped = v > 1.0 ? 1.0 : (v >= -1.0 ? v : -1.0);
    return static_cast<int16_t>(clipped * 32767.0);
}

inline void to_device(double *left, double *right, int16_t *frames, int32_t count)
{
    for (int32_t k = 0; k < count; ++k) {
        frames[2 * k] = to_sample(left[k]);
        frames[2 * k + 1] = to_sample(right[k]);
        left[k] = 0.0;
        right[k] = 0.0;
    }
}

}  // namespace sample_convert
