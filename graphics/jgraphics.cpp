// SPDX-License-Identifier: GPL-3.0-or-later
/* Building a context's path, filling and stroking it, fast rectangles and the diagonal
   hatching of placeholders. Points are mapped through the user transform when added, so the
   path holds context coordinates and a transform set after a point does not move it; drawing
   goes through the toolkit Graphics of the current state's surface with the base transform.
   Nothing here throws into a caller: toolkit calls that can allocate are caught and the
   drawing is dropped. Main thread. */
#include "graphics/jgraphics_internal.h"

#include <cmath>

#include "graphics/jpattern_internal.h"

namespace {

juce::Point<float> device(const t_jgraphics *g, double x, double y)
{
    auto px = static_cast<float>(x), py = static_cast<float>(y);
    g->state->user.transformPoint(px, py);
    return {px, py};
}

// A line width in context units: user units scaled by the user transform's mean scale.
float device_width(const t_jgraphics *g, double width)
{
    double scale = std::sqrt(std::abs(static_cast<double>(g->state->user.getDeterminant())));
    return static_cast<float>(width * scale);
}

// Fills a path of context coordinates with the source pattern.
void fill_path(t_jgraphics *g, const juce::Path &path)
{
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    toolkit->setFillType(g->state->source_pattern->make_fill(jgraphics_full_transform(g), 1.0f));
    toolkit->fillPath(path, g->state->base);
}

// Fills a path of context coordinates with the source colour, as the fast calls draw.
void fill_path_fast(t_jgraphics *g, const juce::Path &path)
{
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    toolkit->setColour(juce::Colour(g->state->source_colour));
    toolkit->fillPath(path, g->state->base);
}

}  // namespace

void jgraphics_move_to(t_jgraphics *g, double x, double y) noexcept
{
    if (!g) return;
    try {
        g->path.startNewSubPath(device(g, x, y));
    } catch (...) {
    }
}

void jgraphics_line_to(t_jgraphics *g, double x, double y) noexcept
{
    if (!g) return;
    try {
        g->path.lineTo(device(g, x, y));
    } catch (...) {
    }
}

void jgraphics_close_path(t_jgraphics *g) noexcept
{
    if (g) g->path.closeSubPath();
}

void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width, double height) noexcept
{
    jgraphics_move_to(g, x, y);
    jgraphics_line_to(g, x + width, y);
    jgraphics_line_to(g, x + width, y + height);
    jgraphics_line_to(g, x, y + height);
    jgraphics_close_path(g);
}

void jgraphics_triangle(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3,
                        double y3) noexcept
{
    jgraphics_move_to(g, x1, y1);
    jgraphics_line_to(g, x2, y2);
    jgraphics_line_to(g, x3, y3);
    jgraphics_close_path(g);
}

void jgraphics_fill_preserve(t_jgraphics *g) noexcept
{
    if (!g) return;
    try {
        fill_path(g, g->path);
    } catch (...) {
    }
}

void jgraphics_fill(t_jgraphics *g) noexcept
{
    jgraphics_fill_preserve(g);
    if (g) g->path.clear();
}

void jgraphics_stroke(t_jgraphics *g) noexcept
{
    if (!g) return;
    try {
        juce::Path outline;
        juce::PathStrokeType stroke(device_width(g, g->state->line_width));
        stroke.createStrokedPath(outline, g->path);
        fill_path(g, outline);
    } catch (...) {
    }
    g->path.clear();
}

void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width,
                                   double height) noexcept
{
    if (!g) return;
    try {
        juce::Path rect;
        rect.addRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
        rect.applyTransform(g->state->user);
        fill_path_fast(g, rect);
    } catch (...) {
    }
}

void jgraphics_diagonal_line_fill(t_jgraphics *g, double spacing, double x, double y,
                                  double width, double height) noexcept
{
    if (!g || !(spacing > 0.0) || !(width > 0.0) || !(height > 0.0)) return;
    try {
        juce::Path area;
        area.addRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
        area.applyTransform(g->state->user);
        juce::Path lines;
        // Lines starting past the right end still cross the rectangle's lower right part. Each
        // runs a spacing past both edges, so its square ends fall outside the clip.
        for (double start = x; start < x + width + height; start += 2.5 * spacing) {
            lines.startNewSubPath(device(g, start + spacing, y - spacing));
            lines.lineTo(device(g, start - height - spacing, y + height + spacing));
        }
        juce::Path outline;
        juce::PathStrokeType(device_width(g, spacing)).createStrokedPath(outline, lines);
        juce::Graphics *toolkit = jgraphics_toolkit(g);
        if (!toolkit) return;
        juce::Graphics::ScopedSaveState keep(*toolkit);
        toolkit->reduceClipRegion(area, g->state->base);
        fill_path(g, outline);
    } catch (...) {
    }
}
