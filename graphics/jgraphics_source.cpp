// SPDX-License-Identifier: GPL-3.0-or-later
/* The source a context draws with: a solid colour becomes a new pattern of the state's own
   (after the state's colour transform) and, packed, the source colour that the fast calls
   use. The toolkit's fill is reset first, so it stops referring to the old pattern. Main
   thread. */
#include "graphics/jgraphics_internal.h"
#include "graphics/jpattern_internal.h"

void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue,
                               double alpha) noexcept
{
    if (!g) return;
    t_jgraphics_state *state = g->state;
    const double *ct = state->colour_transform;
    double r = red * ct[0] + ct[1], gr = green * ct[2] + ct[3];
    double b = blue * ct[4] + ct[5], a = alpha * ct[6] + ct[7];
    t_jpattern *solid = jgraphics_pattern_create_rgba(r, gr, b, a);
    if (!solid) return;
    if (juce::Graphics *toolkit = jgraphics_toolkit(g)) toolkit->setColour(juce::Colours::black);
    jgraphics_pattern_destroy(state->source_pattern);
    state->source_pattern = solid;
    state->source_colour = jrgba_to_pixel(r, gr, b, a);
}
