// SPDX-License-Identifier: GPL-3.0-or-later
/* Graphics states: making one on a surface, copying it for jgraphics_save, freeing it, the
   save and restore pair, and the line settings. Setters store what they are given unchecked
   (how odd values draw is the stroking code's business) and allocate nothing, except the dash
   array, which each state owns and each copy duplicates. The toolkit's own save is deferred by
   the toolkit until something changes its state, so a save and restore around drawing that
   never touches the clip or origin costs the toolkit nothing. Main thread. */
#include <algorithm>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpattern_internal.h"

t_jgraphics_state *jgraphics_state_create(t_jsurface *surface) noexcept
{
    try {
        auto state = std::make_unique<t_jgraphics_state>();
        state->source_pattern = jgraphics_pattern_create_rgba(0.0, 0.0, 0.0, 1.0);
        if (!state->source_pattern) return nullptr;
        state->surface = jgraphics_surface_reference(surface);
        jsurface_graphics(surface);
        state->source_colour = jrgba_to_pixel(0.0, 0.0, 0.0, 1.0);
        return state.release();
    } catch (...) {
        return nullptr;
    }
}

t_jgraphics_state *jgraphics_state_copy(const t_jgraphics_state *from) noexcept
{
    try {
        auto state = std::make_unique<t_jgraphics_state>();
        if (from->dash_count > 0 && from->dashes) {
            state->dashes = std::make_unique<float[]>(static_cast<size_t>(from->dash_count));
            std::copy_n(from->dashes.get(), from->dash_count, state->dashes.get());
        }
        state->surface = jgraphics_surface_reference(from->surface);
        state->base = from->base;
        state->user = from->user;
        state->inverse_user = from->inverse_user;
        state->source = from->source;
        std::copy_n(from->colour_transform, 8, state->colour_transform);
        state->fill_rule = from->fill_rule;
        state->line_cap = from->line_cap;
        state->line_join = from->line_join;
        state->line_width = from->line_width;
        state->dash_count = from->dash_count;
        state->dash_offset = from->dash_offset;
        state->font.font = from->font.font;
        state->font.family = from->font.family;
        state->source_pattern = jgraphics_pattern_reference(from->source_pattern);
        state->source_colour = from->source_colour;
        return state.release();
    } catch (...) {
        return nullptr;
    }
}

void jgraphics_state_free(t_jgraphics_state *state) noexcept
{
    if (!state) return;
    std::unique_ptr<t_jgraphics_state> gone(state);
    jgraphics_pattern_destroy(state->source_pattern);
    jgraphics_surface_destroy(state->surface);
}

void jgraphics_save(t_jgraphics *g) noexcept
{
    if (!g) return;
    t_jgraphics_state *copy = jgraphics_state_copy(g->state);
    if (!copy) return;
    try {
        g->saved.push_back(copy);
    } catch (...) {
        jgraphics_state_free(copy);
        return;
    }
    if (juce::Graphics *toolkit = jgraphics_toolkit(g)) toolkit->saveState();
}

void jgraphics_restore(t_jgraphics *g) noexcept
{
    if (!g || g->saved.empty()) return;
    t_jgraphics_state *restored = g->saved.back();
    g->saved.pop_back();
    jgraphics_state_free(g->state);
    g->state = restored;
    if (juce::Graphics *toolkit = jgraphics_toolkit(g)) toolkit->restoreState();
}

void jgraphics_set_line_width(t_jgraphics *g, double width) noexcept
{
    if (g) g->state->line_width = width;
}

double jgraphics_get_line_width(t_jgraphics *g) noexcept
{
    return g ? g->state->line_width : 0.0;
}

void jgraphics_set_line_cap(t_jgraphics *g, int32_t cap) noexcept
{
    if (g) g->state->line_cap = cap;
}

int32_t jgraphics_get_line_cap(t_jgraphics *g) noexcept
{
    return g ? g->state->line_cap : 0;
}

void jgraphics_set_line_join(t_jgraphics *g, int32_t join) noexcept
{
    if (g) g->state->line_join = join;
}

int32_t jgraphics_get_line_join(t_jgraphics *g) noexcept
{
    return g ? g->state->line_join : 0;
}

void jgraphics_set_fill_rule(t_jgraphics *g, int32_t rule) noexcept
{
    if (g) g->state->fill_rule = rule;
}

int32_t jgraphics_get_fill_rule(t_jgraphics *g) noexcept
{
    return g ? g->state->fill_rule : 0;
}

void jgraphics_set_dash(t_jgraphics *g, const double *dashes, int32_t count,
                        double offset) noexcept
{
    if (!g) return;
    t_jgraphics_state *state = g->state;
    state->dashes.reset();
    // Lengths promised but not given would be read through null: such a call means no dashes.
    state->dash_count = count > 0 && !dashes ? 0 : count;
    state->dash_offset = offset;
    if (state->dash_count <= 0) return;
    try {
        state->dashes = std::make_unique<float[]>(static_cast<size_t>(count));
    } catch (...) {
        state->dash_count = 0;
        return;
    }
    for (int32_t i = 0; i < count; ++i) state->dashes[i] = static_cast<float>(dashes[i]);
}

void jgraphics_set_underline(t_jgraphics *g, int32_t flag) noexcept
{
    if (g) g->state->font.font.setUnderline(flag != 0);
}
