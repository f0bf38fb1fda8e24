// SPDX-License-Identifier: GPL-3.0-or-later
/* The image resampler's filters, so far the seven reconstruction filters and their sampled
   tables: 16384 samples per unit from 0 up to and including each filter's support, there from
   start-up to quit. The filters are even, so a table covers both sides. A table is sampled
   when it is first asked for: together they are 1.4 MB of sines that most runs never read,
   and sampling them all took a tenth of start-up. Scaling an image with them joins this file
   with the pixel-image class. Main thread. */
#include "graphics/bitwrap_internal.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

constexpr double samples_per_unit = 16384.0;
constexpr double pi = 3.14159265358979323846;

double sinc(double u)
{
    return u == 0.0 ? 1.0 : std::sin(pi * u) / (pi * u);
}

struct Table {
    t_bitwrap_filter filter;
    double support;
    double *samples;  // malloc'd by bitwrap_sample_filter; null when not made
};

bool started = false;  // between bitwrap_init and bitwrap_free

Table tables[] = {
    {bitwrap_lanczos3_filter, 3.0, nullptr}, {bitwrap_mitchell_filter, 2.0, nullptr},
    {bitwrap_bspline_filter, 2.0, nullptr},  {bitwrap_bell_filter, 1.5, nullptr},
    {bitwrap_triangle_filter, 1.0, nullptr}, {bitwrap_box_filter, 0.5, nullptr},
    {bitwrap_filter_filter, 1.0, nullptr},
};

int32_t sample_count(double support)
{
    return 1 - static_cast<int32_t>(std::trunc(support * -samples_per_unit));
}

}  // namespace

double bitwrap_lanczos3_filter(double x) noexcept
{
    double t = std::fabs(x);
    return t < 3.0 ? sinc(t) * sinc(t / 3.0) : 0.0;
}

double bitwrap_mitchell_filter(double x) noexcept
{
    double t = std::fabs(x);
    if (t < 1.0) return (7.0 * t * t * t - 12.0 * t * t + 16.0 / 3.0) / 6.0;
    if (t < 2.0) return (-(7.0 / 3.0) * t * t * t + 12.0 * t * t - 20.0 * t + 32.0 / 3.0) / 6.0;
    return 0.0;
}

double bitwrap_bspline_filter(double x) noexcept
{
    double t = std::fabs(x);
    if (t < 1.0) return t * t * t / 2.0 - t * t + 2.0 / 3.0;
    if (t < 2.0) return (2.0 - t) * (2.0 - t) * (2.0 - t) / 6.0;
    return 0.0;
}

double bitwrap_bell_filter(double x) noexcept
{
    double t = std::fabs(x);
    if (t < 0.5) return 0.75 - t * t;
    if (t < 1.5) return (t - 1.5) * (t - 1.5) / 2.0;
    return 0.0;
}

double bitwrap_triangle_filter(double x) noexcept
{
    double t = std::fabs(x);
    return t < 1.0 ? 1.0 - t : 0.0;
}

double bitwrap_box_filter(double x) noexcept
{
    return x > -0.5 && x <= 0.5 ? 1.0 : 0.0;
}

double bitwrap_filter_filter(double x) noexcept
{
    double t = std::fabs(x);
    return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

double *bitwrap_sample_filter(t_bitwrap_filter filter, double support) noexcept
{
    if (!filter || !(support > 0.0) || support > 1024.0) return nullptr;
    int32_t count = sample_count(support);
    auto *samples = static_cast<double *>(std::malloc(sizeof(double) * count));
    if (!samples) return nullptr;
    for (int32_t i = 0; i < count; ++i) samples[i] = filter(i / samples_per_unit);
    return samples;
}

void bitwrap_init(void) noexcept
{
    started = true;
}

void bitwrap_free(void) noexcept
{
    started = false;
    for (Table &table : tables) {
        std::free(table.samples);
        table.samples = nullptr;
    }
}

const double *bitwrap_table(t_bitwrap_filter filter, int32_t *count) noexcept
{
    for (Table &table : tables) {
        if (table.filter != filter || !started) continue;
        if (!table.samples) table.samples = bitwrap_sample_filter(table.filter, table.support);
        if (!table.samples) break;  // memory is short: asked again next time
        if (count) *count = sample_count(table.support);
        return table.samples;
    }
    if (count) *count = 0;
    return nullptr;
}
