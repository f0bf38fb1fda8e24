// SPDX-License-Identifier: GPL-3.0-or-later
/* Filling, stroking, painting and clipping with a context. The current path (context
   coordinates) goes to the toolkit Graphics of the current state's surface through the base
   transform, with the source's fill made for the source transform followed by the base
   transform at the call's opacity. Nothing is drawn for a path without lines or curves or
   under an empty clip. The path's winding flag follows the fill rule only when something is
   filled or stroked, so jgraphics_in_fill sees a new rule after the next fill. Main thread. */
#include <cmath>
#include <memory>
#include <utility>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpath_internal.h"
#include "graphics/context/jpattern_internal.h"

namespace {

void set_source_fill(t_jgraphics *g, juce::Graphics &toolkit, double alpha)
{
    const t_jgraphics_state *state = g->state;
    if (!state->source_pattern) return;
    toolkit.setFillType(state->source_pattern->make_fill(state->source.followedBy(state->base),
                                                         static_cast<float>(alpha)));
}

void apply_fill_rule(t_jgraphics *g)
{
    g->path.setUsingNonZeroWinding(g->state->fill_rule == 0);
}

juce::PathStrokeType stroke_type(const t_jgraphics_state *state, float thickness)
{
    auto join = state->line_join == 0   ? juce::PathStrokeType::mitered
                : state->line_join == 1 ? juce::PathStrokeType::curved
                                        : juce::PathStrokeType::beveled;
    auto cap = state->line_cap == 0   ? juce::PathStrokeType::butt
               : state->line_cap == 1 ? juce::PathStrokeType::rounded
                                      : juce::PathStrokeType::square;
    return {thickness, join, cap};
}

// Dash lengths the toolkit can walk: finite, none negative, adding up to more than 0 (others
// would keep its dashing loop turning for ever); the state's own are drawn solid otherwise.
bool usable_dashes(const t_jgraphics_state *state)
{
    if (state->dash_count < 1 || !state->dashes) return false;
    double total = 0.0;
    for (int32_t i = 0; i < state->dash_count; ++i) {
        float length = state->dashes[i];
        if (!std::isfinite(length) || length < 0.0f) return false;
        total += length;
    }
    return total > 0.0;
}

void stroke(t_jgraphics *g, double alpha)
{
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit || !jpath_has_segments(g->path)) return;
    const t_jgraphics_state *state = g->state;
    if (!usable_dashes(state)) {
        apply_fill_rule(g);
        float thickness = static_cast<float>(state->line_width) *
                          jpath_transform_scale(jgraphics_full_transform(g));
        set_source_fill(g, *toolkit, alpha);
        toolkit->strokePath(g->path, stroke_type(state, thickness), state->base);
        return;
    }
    // The offset is kept with the state but not applied: dashes start at the path's start.
    float scale = jpath_transform_scale(state->user);
    auto lengths = std::make_unique<float[]>(static_cast<size_t>(state->dash_count));
    for (int32_t i = 0; i < state->dash_count; ++i) lengths[i] = state->dashes[i] * scale;
    juce::Path outline;
    stroke_type(state, static_cast<float>(state->line_width) * scale)
        .createDashedStroke(outline, g->path, lengths.get(), state->dash_count,
                            juce::AffineTransform(), 1.0f);
    set_source_fill(g, *toolkit, alpha);
    if (!toolkit->isClipEmpty() && !outline.isEmpty()) toolkit->fillPath(outline, state->base);
}

// Truncated towards zero, kept within the int range (NaN as 0).
int truncated(float v)
{
    if (!(v > -1e9f)) return v != v ? 0 : -1000000000;
    return v < 1e9f ? static_cast<int>(v) : 1000000000;
}

template <typename Draw>
void guarded(t_jgraphics *g, Draw draw) noexcept
{
    if (!g) return;
    try {
        draw();
    } catch (...) {
    }
}

}  // namespace

void jgraphics_fill_preserve_with_alpha(t_jgraphics *g, double alpha) noexcept
{
    guarded(g, [&] {
        juce::Graphics *toolkit = jgraphics_toolkit(g);
        if (!toolkit) return;
        apply_fill_rule(g);
        set_source_fill(g, *toolkit, alpha);
        if (!toolkit->isClipEmpty() && jpath_has_segments(g->path))
            toolkit->fillPath(g->path, g->state->base);
    });
}

void jgraphics_fill_with_alpha(t_jgraphics *g, double alpha) noexcept
{
    jgraphics_fill_preserve_with_alpha(g, alpha);
    if (g) g->path.clear();
}

void jgraphics_fill_preserve(t_jgraphics *g) noexcept
{
    jgraphics_fill_preserve_with_alpha(g, 1.0);
}

void jgraphics_fill(t_jgraphics *g) noexcept
{
    jgraphics_fill_with_alpha(g, 1.0);
}

void jgraphics_stroke_preserve_with_alpha(t_jgraphics *g, double alpha) noexcept
{
    guarded(g, [&] { stroke(g, alpha); });
}

void jgraphics_stroke_with_alpha(t_jgraphics *g, double alpha) noexcept
{
    jgraphics_stroke_preserve_with_alpha(g, alpha);
    if (g) g->path.clear();
}

void jgraphics_stroke_preserve(t_jgraphics *g) noexcept
{
    jgraphics_stroke_preserve_with_alpha(g, 1.0);
}

void jgraphics_stroke(t_jgraphics *g) noexcept
{
    jgraphics_stroke_with_alpha(g, 1.0);
}

void jgraphics_paint_with_alpha(t_jgraphics *g, double alpha) noexcept
{
    guarded(g, [&] {
        juce::Graphics *toolkit = jgraphics_toolkit(g);
        if (!toolkit) return;
        set_source_fill(g, *toolkit, alpha);
        toolkit->fillAll();
    });
}

void jgraphics_paint(t_jgraphics *g) noexcept
{
    jgraphics_paint_with_alpha(g, 1.0);
}

int32_t jgraphics_clip(t_jgraphics *g, double x, double y, double width, double height) noexcept
{
    if (!g) return 0;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return 0;
    juce::AffineTransform full = jgraphics_full_transform(g);
    auto x1 = static_cast<float>(x), y1 = static_cast<float>(y);
    auto x2 = static_cast<float>(x + width), y2 = static_cast<float>(y + height);
    full.transformPoints(x1, y1, x2, y2);
    // A mirroring transform swaps the corners: the clip spans them whichever comes first.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // Truncated towards zero; a rotation is not honoured: only the two corners count.
    int left = truncated(x1), top = truncated(y1), w = truncated(x2 - x1), h = truncated(y2 - y1);
    try {
        return toolkit->reduceClipRegion(juce::Rectangle<int>(left, top, w, h)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
