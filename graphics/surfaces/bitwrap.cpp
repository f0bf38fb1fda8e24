// SPDX-License-Identifier: GPL-3.0-or-later
/* The image resampler: the seven reconstruction filters, their sampled tables, and the
   two-pass scaling. A table holds 16384 samples per unit from 0 up to and including its
   filter's support, there from start-up to quit; the filters are even, so a table covers both
   sides. A table is sampled when it is first asked for: together they are 1.4 MB of sines
   that most runs never read, and sampling them all took a tenth of start-up. The scaling asks
   for its filter's table only as a gate (the weights come from the filter itself), so a filter
   whose table cannot be had refuses the call. Main thread. */
#include "graphics/surfaces/bitwrap_internal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "zol_post.h"

namespace {

constexpr double samples_per_unit = 16384.0;
namespace bitwrap_local {
constexpr double pi = 3.14159265358979323846;
}  // namespace bitwrap_local

double sinc(double u)
{
    return u == 0.0 ? 1.0 : std::sin(bitwrap_local::pi * u) / (bitwrap_local::pi * u);
}

struct Table {
    t_bitwrap_filter filter;
    double support;
    double *samples;  // malloc'd by bitwrap_sample_filter; null when not made
};

bool started = false;  // between bitwrap_init and bitwrap_free

namespace bitwrap_local {
Table tables[] = {
    {bitwrap_lanczos3_filter, 3.0, nullptr}, {bitwrap_mitchell_filter, 2.0, nullptr},
    {bitwrap_bspline_filter, 2.0, nullptr},  {bitwrap_bell_filter, 1.5, nullptr},
    {bitwrap_triangle_filter, 1.0, nullptr}, {bitwrap_box_filter, 0.5, nullptr},
    {bitwrap_filter_filter, 1.0, nullptr},
};
}  // namespace bitwrap_local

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
    for (Table &table : bitwrap_local::tables) {
        std::free(table.samples);
        table.samples = nullptr;
    }
}

const double *bitwrap_table(t_bitwrap_filter filter, int32_t *count) noexcept
{
    for (Table &table : bitwrap_local::tables) {
        if (table.filter != filter || !started) continue;
        if (!table.samples) table.samples = bitwrap_sample_filter(table.filter, table.support);
        if (!table.samples) break;  // memory is short: asked again next time
        if (count) *count = sample_count(table.support);
        return table.samples;
    }
    if (count) *count = 0;
    return nullptr;
}

double bitwrap_known_support(t_bitwrap_filter filter) noexcept
{
    for (const Table &table : bitwrap_local::tables)
        if (table.filter == filter) return table.support;
    return 0.0;
}

t_bitwrap_filter bitwrap_filter_default(void) noexcept
{
    return bitwrap_mitchell_filter;
}

int32_t bitwrap_wrap_gworld(void *, void *, void *) noexcept
{
    object_bug(nullptr, "%s", "bitwrap_wrap_gworld: no longer supported");
    return 1;
}

namespace {

struct Contributor {
    int32_t pixel;  // source column or row, already inside the image
    double weight;
};

// The contributors of every destination column (or row): list i runs from first[i] to
// first[i + 1] in all.
struct Contributors {
    std::vector<Contributor> all;
    std::vector<size_t> first;
};

/* A source index outside 0..size - 1 mirrored back in: below 0 about the first pixel, past
   the end about the last edge (the last pixel repeats). Reflecting once is not enough for a
   filter wider than the source, so the two mirrors repeat, which is a period of 2 size - 1;
   one reflection gives the same index wherever one suffices. */
int32_t mirrored(int64_t index, int32_t size)
{
    if (index >= 0 && index < size) return static_cast<int32_t>(index);
    int64_t period = 2 * static_cast<int64_t>(size) - 1;
    int64_t folded = ((index % period) + period) % period;
    return static_cast<int32_t>(folded < size ? folded : period - folded);
}

// The weights of each of count destination pixels over a source of size pixels.
void make_contributors(Contributors &out, int32_t count, int32_t size, double scale,
                       t_bitwrap_filter filter, double support)
{
    bool shrinking = scale < 1.0;
    double radius = shrinking ? support / scale : support;
    auto most = static_cast<size_t>(std::trunc(2.0 * radius + 1.0));
    out.all.clear();
    out.all.reserve(static_cast<size_t>(count) * most);
    out.first.assign(static_cast<size_t>(count) + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        double centre = i / scale;
        auto from = static_cast<int64_t>(std::ceil(centre - radius));
        auto to = static_cast<int64_t>(std::floor(centre + radius));
        size_t start = out.all.size();
        for (int64_t j = from; j <= to && out.all.size() - start < most; ++j) {
            double distance = centre - static_cast<double>(j);
            double weight = shrinking ? filter(distance * scale) * scale : filter(distance);
            out.all.push_back({mirrored(j, size), weight});
        }
        out.first[static_cast<size_t>(i) + 1] = out.all.size();
    }
}

uint8_t to_byte(double value)
{
    double rounded = std::trunc(value + 0.5);
    if (!(rounded > 0.0)) return 0;  // also NaN
    return rounded < 255.0 ? static_cast<uint8_t>(rounded) : 255;
}

namespace bitwrap_local {
bool acceptable(const t_bitwrap_image *image)
{
    return image->data && image->planes == 4 && image->width >= 2 && image->height >= 2;
}
}  // namespace bitwrap_local

// Both passes; throws when memory is short.
void scale_image(const t_bitwrap_image &src, const t_bitwrap_image &dst, t_bitwrap_filter filter,
                 double support)
{
    double xs = static_cast<double>(dst.width - 1) / (src.width - 1);
    double ys = static_cast<double>(dst.height - 1) / (src.height - 1);
    Contributors columns, rows;
    make_contributors(columns, dst.width, src.width, xs, filter, support);
    make_contributors(rows, dst.height, src.height, ys, filter, support);

    // Horizontal: every source row into dst.width pixels of four floats.
    size_t line = static_cast<size_t>(dst.width) * 4;
    if (static_cast<size_t>(src.height) > SIZE_MAX / sizeof(float) / line) throw std::bad_alloc();
    std::unique_ptr<float[]> buffer(new float[static_cast<size_t>(src.height) * line]);
    const auto *source = static_cast<const uint8_t *>(src.data);
    for (int32_t y = 0; y < src.height; ++y) {
        const uint8_t *row = source + static_cast<ptrdiff_t>(y) * src.rowbytes;
        float *out = buffer.get() + static_cast<size_t>(y) * line;
        for (int32_t x = 0; x < dst.width; ++x) {
            double sum[4] = {0.0, 0.0, 0.0, 0.0};
            for (size_t k = columns.first[x]; k < columns.first[x + 1]; ++k) {
                const Contributor &c = columns.all[k];
                const uint8_t *pixel = row + static_cast<ptrdiff_t>(c.pixel) * 4;
                sum[0] += pixel[0] * c.weight;
                sum[1] += pixel[1] * c.weight;
                sum[2] += pixel[2] * c.weight;
                sum[3] += pixel[3] * c.weight;
            }
            for (size_t channel = 0; channel < 4; ++channel)
                out[static_cast<size_t>(x) * 4 + channel] = static_cast<float>(sum[channel]);
        }
    }

    // Vertical: the buffer's columns into the destination's rows.
    auto *destination = static_cast<uint8_t *>(dst.data);
    for (int32_t y = 0; y < dst.height; ++y) {
        uint8_t *row = destination + static_cast<ptrdiff_t>(y) * dst.rowbytes;
        for (int32_t x = 0; x < dst.width; ++x) {
            double sum[4] = {0.0, 0.0, 0.0, 0.0};
            for (size_t k = rows.first[y]; k < rows.first[y + 1]; ++k) {
                const Contributor &c = rows.all[k];
                const float *pixel =
                    buffer.get() + static_cast<size_t>(c.pixel) * line + static_cast<size_t>(x) * 4;
                sum[0] += pixel[0] * c.weight;
                sum[1] += pixel[1] * c.weight;
                sum[2] += pixel[2] * c.weight;
                sum[3] += pixel[3] * c.weight;
            }
            for (size_t channel = 0; channel < 4; ++channel)
                row[static_cast<size_t>(x) * 4 + channel] = to_byte(sum[channel]);
        }
    }
}

}  // namespace

t_zol_err bitwrap_interp(const t_bitwrap_image *src, const t_bitwrap_image *dst,
                         t_bitwrap_filter filter, double support) noexcept
{
    if (!src || !dst || !filter || !bitwrap_local::acceptable(src) ||
        !bitwrap_local::acceptable(dst) || src->bitsperplane != dst->bitsperplane)
        return ZOL_ERR_GENERIC;
    double known = bitwrap_known_support(filter);
    std::unique_ptr<double, decltype(&std::free)> own_table(nullptr, &std::free);
    if (known > 0.0) {
        if (!bitwrap_table(filter, nullptr)) return ZOL_ERR_GENERIC;
        support = known;
    } else {
        own_table.reset(bitwrap_sample_filter(filter, support));
        if (!own_table) return ZOL_ERR_GENERIC;
    }
    try {
        scale_image(*src, *dst, filter, support);
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_GENERIC;
    } catch (const std::length_error &) {
        return ZOL_ERR_GENERIC;
    }
}
