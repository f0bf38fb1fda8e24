// SPDX-License-Identifier: GPL-3.0-or-later
/* Fill patterns: making, counting and releasing them, and the solid kind's fill. A solid
   fill is the packed colour; under an opacity below 1 its alpha byte is scaled and cut back to
   a byte by truncation (v x 255.996) rather than by the toolkit's rounding, so opaque white at
   opacity 0.5 draws with alpha 127, not 128. Main thread; the count is a plain integer. */
#include "graphics/context/jpattern_internal.h"

uint8_t jpattern_alpha_byte(float v) noexcept
{
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.996f);
}

juce::Colour jpattern_at_opacity(juce::Colour colour, float opacity) noexcept
{
    if (opacity < 1.0f)
        colour = colour.withAlpha(jpattern_alpha_byte(colour.getAlpha() / 255.0f * opacity));
    return colour;
}

const juce::FillType &jpattern_cache(t_jpattern *pattern, const juce::FillType &fill)
{
    if (pattern->cached)
        *pattern->cached = fill;
    else
        pattern->cached = std::make_unique<juce::FillType>(fill);
    return *pattern->cached;
}

const juce::FillType &t_jpattern_solid::make_fill(const juce::AffineTransform &, float opacity)
{
    juce::Colour packed(jrgba_to_pixel(red, green, blue, alpha));
    juce::Colour colour = jpattern_at_opacity(packed, opacity);
    if (cached)
        cached->setColour(colour);
    else
        cached = std::make_unique<juce::FillType>(colour);
    return *cached;
}

t_jpattern *jgraphics_pattern_create_rgba(double red, double green, double blue,
                                          double alpha) noexcept
{
    try {
        return std::make_unique<t_jpattern_solid>(red, green, blue, alpha).release();
    } catch (...) {
        return nullptr;
    }
}

int32_t jgraphics_pattern_get_type(t_jpattern *pattern) noexcept
{
    return pattern ? pattern->type() : -1;
}

t_jpattern *jgraphics_pattern_reference(t_jpattern *pattern) noexcept
{
    if (pattern) ++pattern->references;
    return pattern;
}

void jgraphics_pattern_destroy(t_jpattern *pattern) noexcept
{
    if (pattern && --pattern->references == 0) std::unique_ptr<t_jpattern> gone(pattern);
}
