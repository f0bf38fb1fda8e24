// SPDX-License-Identifier: GPL-3.0-or-later
/* Drawing a surface's image into a context. Both calls skip the path and the pattern and draw
   through the toolkit Graphics of the current state at device positions, with the state's
   packed source colour, whose alpha is the opacity of the image. The scaled call rounds its
   rectangles with halves up, as the other fast calls do; the unscaled one rounds its corner
   to the nearest pixel with ties to even, so an image at half-pixel offsets lands the same
   way each time. Main thread. */
#include <cmath>

#include "graphics/context/jgraphics_internal.h"
#include "zol_jsurface.h"

namespace {

int clamped(double r)
{
    if (!(r > -1e9)) return r != r ? 0 : -1000000000;
    return r < 1e9 ? static_cast<int>(r) : 1000000000;
}

int halves_up(double v)
{
    return clamped(std::nearbyint(v + 1.5e-8));
}

}  // namespace

void jgraphics_image_surface_draw(t_jgraphics *g, t_jsurface *s, t_rect src, t_rect dst) noexcept
{
    if (!g || !s || !s->image.isValid()) return;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    juce::AffineTransform full = jgraphics_full_transform(g);
    auto x1 = static_cast<float>(dst.x), y1 = static_cast<float>(dst.y);
    auto x2 = static_cast<float>(dst.x + dst.width), y2 = static_cast<float>(dst.y + dst.height);
    full.transformPoints(x1, y1, x2, y2);
    try {
        toolkit->setColour(juce::Colour(g->state->source_colour));
        toolkit->drawImage(s->image, halves_up(x1), halves_up(y1), halves_up(x2 - x1),
                           halves_up(y2 - y1), halves_up(src.x), halves_up(src.y),
                           halves_up(src.width), halves_up(src.height));
    } catch (...) {
    }
}

void jgraphics_image_surface_draw_fast(t_jgraphics *g, t_jsurface *s) noexcept
{
    if (!g) return;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit) return;
    try {
        toolkit->setColour(juce::Colour(g->state->source_colour));
        if (!s || !s->image.isValid()) return;
        float x = 0.0f, y = 0.0f;
        jgraphics_full_transform(g).transformPoint(x, y);
        if (toolkit->isClipEmpty()) return;
        toolkit->drawImageAt(s->image, clamped(std::nearbyint(x)), clamped(std::nearbyint(y)));
    } catch (...) {
    }
}
