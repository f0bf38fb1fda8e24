// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/contrasting_colour.h"

#include <algorithm>
#include <cmath>

// Lays white over a dark colour or black over a light one at the given strength, in integer
// arithmetic.
juce::Colour contrastingColour(juce::Colour c, float amount)
{
    const double r = c.getRed() / 255.0, g = c.getGreen() / 255.0, b = c.getBlue() / 255.0;
    const double brightness = std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
    const int s = brightness < 0.5 ? 255 : 0;
    const double clamped = std::clamp(double(amount), 0.0, 1.0);
    const int alpha = int(clamped * 255.996);
    const int destAlpha = c.getAlpha();
    // A fully clear colour has nothing to blend with, so the black or white stands alone.
    if (destAlpha <= 0) return juce::Colour(juce::uint8(s), juce::uint8(s), juce::uint8(s), juce::uint8(alpha));
    const int inverse = 255 - alpha;
    const int resultAlpha = 255 - (((255 - destAlpha) * inverse) >> 8);
    // Opaque grey 200 at amount 0.5 takes black with alpha 127: inverse and da are 128, and the
    // channel becomes 200 * 128 / 256 = 100.
    const int da = (inverse * destAlpha) / resultAlpha;
    auto channel = [&](int v) { return juce::uint8(s + (((v - s) * da) >> 8)); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()),
                        juce::uint8(resultAlpha));
}
