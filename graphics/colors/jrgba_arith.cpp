// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour arithmetic through the toolkit's 8-bit colour: each input is packed (clamped and
   rounded), worked on by the toolkit's own brighter, darker, contrast, interpolation and
   overlay, and unpacked again, so results are quantised to 1/255. Two exceptions: an overlay
   whose top colour is fully transparent answers the base colour untouched, and the contrasting
   colour truncates its opacity rather than rounding it. Main
   thread, though nothing here is shared. */
#include <algorithm>
#include <cmath>

#include <juce_graphics/juce_graphics.h>

#include "graphics/context/jpattern_internal.h"
#include "zol_jgraphics.h"

namespace {

namespace jrgba_arith_local {
juce::Colour packed(const t_jrgba *c)
{
    return c ? juce::Colour(jrgba_to_pixel(c->red, c->green, c->blue, c->alpha))
             : juce::Colour(0u);
}
}  // namespace jrgba_arith_local

t_jrgba unpacked(juce::Colour colour)
{
    t_jrgba c;
    jrgba_from_pixel(colour.getARGB(), &c);
    return c;
}

}  // namespace

t_jrgba jgraphics_jrgba_darker(const t_jrgba *c, double amount) noexcept
{
    return unpacked(jrgba_arith_local::packed(c).darker(static_cast<float>(amount)));
}

t_jrgba jgraphics_jrgba_brighter(const t_jrgba *c, double amount) noexcept
{
    return unpacked(jrgba_arith_local::packed(c).brighter(static_cast<float>(amount)));
}

void jgraphics_jrgba_set_brightness(t_jrgba *c, double amount) noexcept
{
    if (!c) return;
    *c = amount > 0.0 ? jgraphics_jrgba_brighter(c, amount) : jgraphics_jrgba_darker(c, -amount);
}

// Black or white laid over the colour in 8-bit steps; the opacity is truncated (0.75 gives
// 191, 0.21 gives 53) where the toolkit's own step would round.
t_jrgba jgraphics_jrgba_contrasting(const t_jrgba *c, double amount) noexcept
{
    const juce::Colour colour = jrgba_arith_local::packed(c);
    const double r = colour.getRed() / 255.0, g = colour.getGreen() / 255.0,
                 b = colour.getBlue() / 255.0;
    const double brightness = std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
    const int s = brightness < 0.5 ? 255 : 0;
    const int alpha = static_cast<int>(std::clamp(amount, 0.0, 1.0) * 255.996);
    const int destAlpha = colour.getAlpha();
    if (destAlpha <= 0) return unpacked(juce::Colour::fromRGBA(juce::uint8(s), juce::uint8(s),
                                                               juce::uint8(s), juce::uint8(alpha)));
    const int inverse = 255 - alpha;
    const int resultAlpha = 255 - (((255 - destAlpha) * inverse) >> 8);
    const int share = (inverse * destAlpha) / resultAlpha;
    auto channel = [&](int v) { return juce::uint8(s + (((v - s) * share) >> 8)); };
    return unpacked(juce::Colour::fromRGBA(channel(colour.getRed()), channel(colour.getGreen()),
                                           channel(colour.getBlue()), juce::uint8(resultAlpha)));
}

t_jrgba jgraphics_jrgba_contrastwith(const t_jrgba *c1, const t_jrgba *c2) noexcept
{
    return unpacked(
        juce::Colour::contrasting(jrgba_arith_local::packed(c1), jrgba_arith_local::packed(c2)));
}

t_jrgba jgraphics_jrgba_interpolate(const t_jrgba *c1, const t_jrgba *c2, double t) noexcept
{
    return unpacked(jrgba_arith_local::packed(c1).interpolatedWith(jrgba_arith_local::packed(c2),
                                                                   static_cast<float>(t)));
}

t_jrgba jgraphics_jrgba_overlay(const t_jrgba *base, const t_jrgba *over) noexcept
{
    if (base && over && over->alpha == 0.0) return *base;
    return unpacked(jrgba_arith_local::packed(base).overlaidWith(jrgba_arith_local::packed(over)));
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
    jrgba_arith_local::packed(c).getHSB(h, s, b);
    if (hue) *hue = h;
    if (saturation) *saturation = s;
    if (brightness) *brightness = b;
}
