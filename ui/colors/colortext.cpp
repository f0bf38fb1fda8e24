// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour text for copy and paste. Main thread or any: no shared state. */
#include "ui/colors/colortext.h"

#include <cstdio>
#include <cstdlib>

#include "zol_jgraphics.h"

namespace {

// Not above 0 (NaN too: every comparison with it fails) gives 0, not below 1 gives 1.
double limited(double v)
{
    if (!(v > 0.0)) return 0.0;
    if (!(v < 1.0)) return 1.0;
    return v;
}

}  // namespace

void colortext_hex(const double *rgba, char *out) noexcept
{
    if (!out) return;
    const uint32_t pixel = rgba ? jrgba_to_pixel(rgba[0], rgba[1], rgba[2], 1.0) : 0;
    std::snprintf(out, 7, "%06X", static_cast<unsigned>(pixel & 0xFFFFFFu));
}

void colortext_decimal(const double *rgba, char *out, size_t size) noexcept
{
    if (!out || !size) return;
    if (!rgba) {
        out[0] = 0;
        return;
    }
    std::snprintf(out, size, "%.3f %.3f %.3f %.3f", rgba[0], rgba[1], rgba[2], rgba[3]);
}

int32_t colortext_parse(const char *text, double *rgba) noexcept
{
    if (!text || !rgba || !*text) return 0;
    double v[4] = {0.0, 0.0, 0.0, 1.0};
    const int read = std::sscanf(text, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
    if (read >= 3) {
        for (int i = 0; i < 4; ++i) rgba[i] = limited(v[i]);
        return 1;
    }
    // As "%x" reads it, without its overflow: the low 24 bits of a longer number count.
    char *end = nullptr;
    const unsigned long long hex = std::strtoull(text, &end, 16);
    if (end == text) return 0;
    rgba[0] = ((hex >> 16) & 0xFFu) / 255.0;
    rgba[1] = ((hex >> 8) & 0xFFu) / 255.0;
    rgba[2] = (hex & 0xFFu) / 255.0;
    rgba[3] = 1.0;
    return 1;
}
