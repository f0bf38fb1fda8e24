// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour arithmetic through the toolkit's 8-bit colour: each input is packed (clamped and
   rounded), worked on by the toolkit's own brighter, darker, contrast, interpolation and
   overlay, and unpacked again, so results are quantised to 1/255. The one exception: an
   overlay whose top colour is fully transparent answers the base colour untouched. Main
   thread, though nothing here is shared. */
#include <juce_graphics/juce_graphics.h>

#include "graphics/jpattern_internal.h"
#include "zol_jgraphics.h"

namespace {

juce::Colour packed(const t_jrgba *c)
{
    return c ? juce::Colour(jrgba_to_pixel(c->red, c->green, c->blue, c->alpha))
             : juce::Colour(0u);
}

t_jrgba unpacked(juce::Colour colour)
{
    t_jrgba c;
    jrgba_from_pixel(colour.getARGB(), &c);
    return c;
}

}  // namespace

t_jrgba jgraphics_jrgba_darker(const t_jrgba *c, double amount) noexcept
{
    return unpacked(packed(c).darker(static_cast<float>(amount)));
}

t_jrgba jgraphics_jrgba_brighter(const t_jrgba *c, double amount) noexcept
{
    return unpacked(packed(c).brighter(static_cast<float>(amount)));
}

void jgraphics_jrgba_set_brightness(t_jrgba *c, double amount) noexcept
{
    if (!c) return;
    *c = amount > 0.0 ? jgraphics_jrgba_brighter(c, amount) : jgraphics_jrgba_darker(c, -amount);
}

t_jrgba jgraphics_jrgba_contrasting(const t_jrgba *c, double amount) noexcept
{
    return unpacked(packed(c).contrasting(static_cast<float>(amount)));
}

t_jrgba jgraphics_jrgba_contrastwith(const t_jrgba *c1, const t_jrgba *c2) noexcept
{
    return unpacked(juce::Colour::contrasting(packed(c1), packed(c2)));
}

t_jrgba jgraphics_jrgba_interpolate(const t_jrgba *c1, const t_jrgba *c2, double t) noexcept
{
    return unpacked(packed(c1).interpolatedWith(packed(c2), static_cast<float>(t)));
}

t_jrgba jgraphics_jrgba_overlay(const t_jrgba *base, const t_jrgba *over) noexcept
{
    if (base && over && over->alpha == 0.0) return *base;
    return unpacked(packed(base).overlaidWith(packed(over)));
}

t_jrgba jgraphics_jrgba_fromhsb(double hue, double saturation, double brightness,
                                double alpha) noexcept
{
    return unpacked(juce::Colour(static_cast<float>(hue), static_cast<float>(saturation),
                                 static_cast<float>(brightness),
                                 jpattern_alpha_byte(static_cast<float>(alpha))));
}

void jgraphics_jrgba_gethsb(const t_jrgba *c, double *hue, double *saturation,
                            double *brightness) noexcept
{
    float h = 0.0f, s = 0.0f, b = 0.0f;
    packed(c).getHSB(h, s, b);
    if (hue) *hue = h;
    if (saturation) *saturation = s;
    if (brightness) *brightness = b;
}
