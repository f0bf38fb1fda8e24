// SPDX-License-Identifier: GPL-3.0-or-later
/* The source a context draws with. A pattern set as source is placed by the user transform in
   force when it is set, so moving the user transform later does not move it. A solid colour
   goes through the state's colour transform and becomes both a new pattern of the state's own
   and, packed, the source colour that the fast calls use. Before the old source goes, the
   toolkit's fill is reset to opaque black, so it stops referring to the old pattern's image or
   gradient. Main thread. */
#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpattern_internal.h"

namespace {

void drop_source(t_jgraphics *g) noexcept
{
    t_jgraphics_state *state = g->state;
    if (!state->source_pattern) return;
    if (juce::Graphics *toolkit = jgraphics_toolkit(g))
        toolkit->setFillType(juce::FillType(juce::Colours::black));
    jgraphics_pattern_destroy(state->source_pattern);
    state->source_pattern = nullptr;
}

}  // namespace

void jgraphics_set_source(t_jgraphics *g, t_jpattern *pattern) noexcept
{
    if (!g || pattern == g->state->source_pattern) return;
    drop_source(g);
    if (!pattern) return;
    g->state->source_pattern = jgraphics_pattern_reference(pattern);
    g->state->source = g->state->user;
}

void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue,
                               double alpha) noexcept
{
    if (!g) return;
    drop_source(g);
    t_jgraphics_state *state = g->state;
    const double *ct = state->colour_transform;
    double r = red * ct[0] + ct[1], gr = green * ct[2] + ct[3];
    double b = blue * ct[4] + ct[5], a = alpha * ct[6] + ct[7];
    state->source_pattern = jgraphics_pattern_create_rgba(r, gr, b, a);
    state->source = state->user;
    state->source_colour = jrgba_to_pixel(r, gr, b, a);
}

void jgraphics_set_source_rgb(t_jgraphics *g, double red, double green, double blue) noexcept
{
    jgraphics_set_source_rgba(g, red, green, blue, 1.0);
}

void jgraphics_set_source_jrgba(t_jgraphics *g, const t_jrgba *rgba) noexcept
{
    if (g && rgba) jgraphics_set_source_rgba(g, rgba->red, rgba->green, rgba->blue, rgba->alpha);
}

void jgraphics_set_source_surface(t_jgraphics *g, t_jsurface *surface, double x,
                                  double y) noexcept
{
    if (!g) return;
    t_jpattern *pattern = jgraphics_pattern_create_for_surface(surface);
    if (!pattern) return;
    if (x != 0.0 || y != 0.0) jgraphics_pattern_translate(pattern, -x, -y);
    jgraphics_set_source(g, pattern);
    jgraphics_pattern_destroy(pattern);
}

void jgraphics_translate_source_rgba(t_jgraphics *g, double dr, double dg, double db,
                                     double da) noexcept
{
    if (!g) return;
    double *ct = g->state->colour_transform;
    ct[1] += dr;
    ct[3] += dg;
    ct[5] += db;
    ct[7] += da;
}

void jgraphics_scale_source_rgba(t_jgraphics *g, double sr, double sg, double sb,
                                 double sa) noexcept
{
    if (!g) return;
    double *ct = g->state->colour_transform;
    ct[0] *= sr;
    ct[2] *= sg;
    ct[4] *= sb;
    ct[6] *= sa;
}
