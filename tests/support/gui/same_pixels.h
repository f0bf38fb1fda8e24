// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether two pictures are the same, pixel for pixel, and how many pixels differ. */
#pragma once

#include <juce_graphics/juce_graphics.h>

/* -1 when the sizes differ. */
inline int differing_pixels(const juce::Image &a, const juce::Image &b)
{
    if (a.getBounds() != b.getBounds()) return -1;
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) ++n;
    return n;
}

inline bool same_pixels(const juce::Image &a, const juce::Image &b)
{
    return differing_pixels(a, b) == 0;
}
