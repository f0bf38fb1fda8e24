// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast drawing calls the patcher uses for its frequent simple shapes: they skip the path
   and the pattern and draw integer rectangles and plain lines with the state's packed source
   colour through the full transform; rectangle corners round halves up (value + 1.5e-8, then
   to nearest). The diagonal hatching of placeholder boxes strokes 45-degree lines with the
   source, clipped to its rectangle, and draws nothing for a spacing, width or height not above
   0 (its steps would never end). Main thread. */
#include <cmath>
#include <limits>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpath_internal.h"
#include "graphics/context/jpattern_internal.h"

namespace {

namespace jgraphics_fast_local {
int rounded(float v)
{
    double r = std::nearbyint(static_cast<double>(v) + 1.5e-8);
    if (!(r > -1e9)) return r != r ? 0 : -1000000000;
    return r < 1e9 ? static_cast<int>(r) : 1000000000;
}
}  // namespace jgraphics_fast_local

// The device rectangle of user (x, y, w, h): the mapped corner and the rounded difference.
juce::Rectangle<int> device_rectangle(const t_jgraphics *g, double x, double y, double width,
                                      double height)
{
    juce::AffineTransform full = jgraphics_full_transform(g);
    auto x1 = static_cast<float>(x), y1 = static_cast<float>(y);
    auto x2 = static_cast<float>(x + width), y2 = static_cast<float>(y + height);
    full.transformPoints(x1, y1, x2, y2);
    return {jgraphics_fast_local::rounded(x1), jgraphics_fast_local::rounded(y1),
            jgraphics_fast_local::rounded(x2 - x1), jgraphics_fast_local::rounded(y2 - y1)};
}

}  // namespace

void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width,
                                   double height) noexcept
{
    if (!g || !(width > 0.0) || !(height > 0.0)) return;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    try {
        toolkit->setColour(juce::Colour(g->state->source_colour));
        toolkit->fillRect(device_rectangle(g, x, y, width, height));
    } catch (...) {
    }
}

void jgraphics_rectangle_draw_fast(t_jgraphics *g, double x, double y, double width,
                                   double height, double linewidth) noexcept
{
    if (!g) return;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    juce::AffineTransform full = jgraphics_full_transform(g);
    int thickness =
        jgraphics_fast_local::rounded(static_cast<float>(linewidth) * (full.mat00 + full.mat01));
    try {
        toolkit->setColour(juce::Colour(g->state->source_colour));
        toolkit->drawRect(device_rectangle(g, x, y, width, height), thickness);
    } catch (...) {
    }
}

void jgraphics_line_draw_fast(t_jgraphics *g, double x1, double y1, double x2, double y2,
                              double linewidth) noexcept
{
    if (!g) return;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    juce::AffineTransform full = jgraphics_full_transform(g);
    auto ax = static_cast<float>(x1), ay = static_cast<float>(y1);
    auto bx = static_cast<float>(x2), by = static_cast<float>(y2);
    full.transformPoints(ax, ay, bx, by);
    try {
        toolkit->setColour(juce::Colour(g->state->source_colour));
        float thickness = static_cast<float>(linewidth) * (full.mat00 + full.mat01);
        toolkit->drawLine(ax, ay, bx, by, thickness);
    } catch (...) {
    }
}

void jgraphics_diagonal_line_fill(t_jgraphics *g, double spacing, double x, double y,
                                  double width, double height) noexcept
{
    if (!g || !(spacing > 0.0) || !(width > 0.0) || !(height > 0.0)) return;
    if (!std::isfinite(spacing) || !std::isfinite(width) || !std::isfinite(height)) return;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    try {
        const juce::AffineTransform &user = g->state->user;
        juce::Path area;
        area.addRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
        area.applyTransform(user);
        // Lines starting past the right end still cross the rectangle's lower right part. Each
        // runs a spacing past both edges, so its square ends fall outside the clip.
        juce::Path lines;
        for (double start = x; start < x + width + height; start += 2.5 * spacing) {
            lines.startNewSubPath(static_cast<float>(start + spacing),
                                  static_cast<float>(y - spacing));
            lines.lineTo(static_cast<float>(start - height - spacing),
                         static_cast<float>(y + height + spacing));
        }
        lines.applyTransform(user);
        float thickness = static_cast<float>(spacing) * jpath_transform_scale(user);
        juce::Path outline;
        juce::PathStrokeType(thickness).createStrokedPath(outline, lines);
        juce::Graphics::ScopedSaveState keep(*toolkit);
        toolkit->reduceClipRegion(area, g->state->base);
        // Without a source the hatching takes the toolkit's own fill, as fills do.
        if (t_jpattern *source = g->state->source_pattern)
            toolkit->setFillType(source->make_fill(jgraphics_full_transform(g), 1.0f));
        toolkit->fillPath(outline, g->state->base);
    } catch (...) {
    }
}
