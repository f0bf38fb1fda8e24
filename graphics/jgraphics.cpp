// SPDX-License-Identifier: GPL-3.0-or-later
/* Graphics contexts drawing into image surfaces: building a path, filling and stroking it,
   fast rectangles and the diagonal hatching of placeholders. Points are mapped through the
   context's transform when added (see jgraphics_internal.h), so a transform set after a point
   does not move it. Nothing here throws into a caller: toolkit calls that can allocate are
   caught and the drawing is dropped. Main thread. */
#include "graphics/jgraphics_internal.h"

#include <cmath>

#include "graphics/jsurface_internal.h"

namespace {

juce::Point<float> device(const t_jgraphics *g, double x, double y)
{
    float px = static_cast<float>(x), py = static_cast<float>(y);
    g->state.transform.transformPoint(px, py);
    return {px, py};
}

// A line width in device units: user units scaled by the transform's mean scale.
float device_width(const t_jgraphics *g, double width)
{
    double scale = std::sqrt(std::abs(static_cast<double>(g->state.transform.getDeterminant())));
    return static_cast<float>(width * scale);
}

void fill_path(t_jgraphics *g, const juce::Path &path)
{
    g->graphics->setColour(g->state.colour);
    g->graphics->fillPath(path);
}

}  // namespace

t_jgraphics *jgraphics_create(t_jsurface *surface) noexcept
{
    try {
        t_jsurface *target = surface ? surface : jgraphics_image_surface_create(0, 1, 1);
        if (!target) return nullptr;
        if (surface) jgraphics_surface_reference(surface);
        auto g = std::make_unique<t_jgraphics>();
        g->surface = target;
        g->graphics = std::make_unique<juce::Graphics>(target->image);
        return g.release();
    } catch (...) {
        return nullptr;
    }
}

void jgraphics_reference(t_jgraphics *g) noexcept
{
    if (g) ++g->references;
}

void jgraphics_destroy(t_jgraphics *g) noexcept
{
    if (!g || --g->references > 0) return;
    t_jsurface *surface = g->surface;
    g->graphics.reset();  // before the image it draws into can go
    delete g;
    jgraphics_surface_destroy(surface);
}

void jgraphics_save(t_jgraphics *g) noexcept
{
    if (!g) return;
    try {
        g->saved.push_back(g->state);
    } catch (...) {
    }
}

void jgraphics_restore(t_jgraphics *g) noexcept
{
    if (!g || g->saved.empty()) return;
    g->state = g->saved.back();
    g->saved.pop_back();
}

void jgraphics_translate(t_jgraphics *g, double dx, double dy) noexcept
{
    if (!g) return;
    g->state.transform = juce::AffineTransform::translation(static_cast<float>(dx),
                                                            static_cast<float>(dy))
                             .followedBy(g->state.transform);
}

void jgraphics_scale(t_jgraphics *g, double sx, double sy) noexcept
{
    if (!g) return;
    g->state.transform =
        juce::AffineTransform::scale(static_cast<float>(sx), static_cast<float>(sy))
            .followedBy(g->state.transform);
}

void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue,
                               double alpha) noexcept
{
    if (g)
        g->state.colour = juce::Colour::fromFloatRGBA(static_cast<float>(red),
                                                      static_cast<float>(green),
                                                      static_cast<float>(blue),
                                                      static_cast<float>(alpha));
}

void jgraphics_set_line_width(t_jgraphics *g, double width) noexcept
{
    if (g && std::isfinite(width) && width >= 0.0) g->state.linewidth = width;
}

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
        juce::PathStrokeType stroke(device_width(g, g->state.linewidth));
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
        rect.applyTransform(g->state.transform);
        fill_path(g, rect);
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
        area.applyTransform(g->state.transform);
        juce::Path lines;
        // Lines starting past the right end still cross the rectangle's lower right part. Each
        // runs a spacing past both edges, so its square ends fall outside the clip.
        for (double start = x; start < x + width + height; start += 2.5 * spacing) {
            lines.startNewSubPath(device(g, start + spacing, y - spacing));
            lines.lineTo(device(g, start - height - spacing, y + height + spacing));
        }
        juce::Path outline;
        juce::PathStrokeType(device_width(g, spacing)).createStrokedPath(outline, lines);
        juce::Graphics::ScopedSaveState keep(*g->graphics);
        g->graphics->reduceClipRegion(area);
        fill_path(g, outline);
    } catch (...) {
    }
}
