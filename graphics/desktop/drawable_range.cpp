// SPDX-License-Identifier: GPL-3.0-or-later
/* The ranges the toolkit can draw (drawable_range.h). Comparisons are written so that not a
   number fails them and falls to the default. */
#include "graphics/desktop/drawable_range.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace drawable_range {

namespace {

double within(double v, double least, double most, double otherwise)
{
    if (!(v == v)) return otherwise;
    return v < least ? least : v > most ? most : v;
}

}  // namespace

double coordinate(double v) noexcept
{
    return within(v, -coordinateLimit, coordinateLimit, 0.0);
}

double extent(double v) noexcept
{
    return within(v, 0.0, 2.0 * coordinateLimit, 0.0);
}

juce::Rectangle<double> rectangle(double x, double y, double w, double h) noexcept
{
    return {coordinate(x), coordinate(y), extent(w), extent(h)};
}

double zoom(double v) noexcept
{
    return within(v, zoomLeast, zoomMost, 1.0);
}

double font_size(double v) noexcept
{
    return within(v, fontSizeLeast, fontSizeMost, fontSizeLeast);
}

int pixel(double v) noexcept
{
    // A quarter of the int range leaves room for the sums and differences of a few pixels.
    constexpr double most = double(INT_MAX / 4);
    return static_cast<int>(std::lround(within(v, -most, most, 0.0)));
}

namespace {

int window_place(double v)
{
    return static_cast<int>(std::lround(within(v, -windowPlaceLimit, windowPlaceLimit, 0.0)));
}

int window_size(double v)
{
    return static_cast<int>(std::lround(within(v, 0.0, windowSizeMost, 0.0)));
}

}  // namespace

juce::Rectangle<int> window_rect(const double r[4], juce::Point<int> fallbackSize,
                                 bool *usable) noexcept
{
    const auto size_fits = [](double v) { return v >= 1.0 && v <= windowSizeMost; };
    // A place past the limit would put the window off every screen: the origin lets the
    // window choose its own place.
    const auto place = [](double v) {
        return v >= -windowPlaceLimit && v <= windowPlaceLimit ? window_place(v) : 0;
    };
    const bool fits = size_fits(r[2]) && size_fits(r[3]);
    if (usable) *usable = fits;
    if (!fits) return {place(r[0]), place(r[1]), fallbackSize.x, fallbackSize.y};
    return {place(r[0]), place(r[1]), window_size(r[2]), window_size(r[3])};
}

juce::Rectangle<int> window_bounds(const double r[4]) noexcept
{
    return {window_place(r[0]), window_place(r[1]), window_size(r[2]), window_size(r[3])};
}

juce::Rectangle<int> inside_area(juce::Rectangle<int> frame, juce::Rectangle<int> area) noexcept
{
    if (area.isEmpty()) return frame;
    frame.setSize(std::min(frame.getWidth(), area.getWidth()),
                  std::min(frame.getHeight(), area.getHeight()));
    frame.setX(std::max(area.getX(), std::min(frame.getX(), area.getRight() - frame.getWidth())));
    frame.setY(
        std::max(area.getY(), std::min(frame.getY(), area.getBottom() - frame.getHeight())));
    return frame;
}

bool picture_fits(int64_t width, int64_t height) noexcept
{
    if (width <= 0 || height <= 0) return true;
    return width <= picturePixelsMost / height;
}

}  // namespace drawable_range
