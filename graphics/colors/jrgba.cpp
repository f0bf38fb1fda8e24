// SPDX-License-Identifier: GPL-3.0-or-later
/* Colours between the interface and the toolkit: four doubles against one packed 32-bit value
   (alpha, red, green, blue from the top byte down, not premultiplied). Packing clamps and
   rounds with halves going up, so 0.5 becomes 128 rather than the toolkit's own rounding;
   unpacking divides each byte by 255 exactly. */
#include <cmath>
#include <cstdint>

#include "zol_jgraphics.h"

namespace {

uint32_t channel_byte(double value)
{
    // NaN compares false both ways and so packs as 0.
    double clamped = value > 1.0 ? 1.0 : (value > 0.0 ? value : 0.0);
    return static_cast<uint32_t>(std::lround(255.0 * clamped + 1.5e-8));
}

}  // namespace

uint32_t jrgba_to_pixel(double red, double green, double blue, double alpha) noexcept
{
    return channel_byte(alpha) << 24 | channel_byte(red) << 16 | channel_byte(green) << 8 |
           channel_byte(blue);
}

void jrgba_from_pixel(uint32_t pixel, t_jrgba *rgba) noexcept
{
    if (!rgba) return;
    rgba->alpha = static_cast<double>(pixel >> 24 & 0xFF) / 255.0;
    rgba->red = static_cast<double>(pixel >> 16 & 0xFF) / 255.0;
    rgba->green = static_cast<double>(pixel >> 8 & 0xFF) / 255.0;
    rgba->blue = static_cast<double>(pixel & 0xFF) / 255.0;
}
