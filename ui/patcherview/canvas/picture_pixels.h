// SPDX-License-Identifier: GPL-3.0-or-later
/* Copying pixels between the pictures the canvas keeps: a part of one image put at a place of
   another of the same format, byte for byte (no blending, so a clear or opaque pixel stays
   what it was). Main thread. */
#pragma once

#include <cstring>

#include <juce_graphics/juce_graphics.h>

namespace picture_pixels {

// from is in source's pixels, to in target's; what falls outside either image is left out.
inline void copy(const juce::Image &source, juce::Rectangle<int> from, juce::Image &target,
                 juce::Point<int> to)
{
    juce::Rectangle<int> part = from.getIntersection(source.getBounds());
    juce::Point<int> at = to + (part.getPosition() - from.getPosition());
    const juce::Rectangle<int> landing =
        juce::Rectangle<int>(at.x, at.y, part.getWidth(), part.getHeight())
            .getIntersection(target.getBounds());
    part = part.withPosition(part.getPosition() + (landing.getPosition() - at))
               .withSize(landing.getWidth(), landing.getHeight());
    if (part.isEmpty() || source.getFormat() != target.getFormat()) return;
    const juce::Image::BitmapData in(source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out(target, juce::Image::BitmapData::writeOnly);
    const size_t bytes = size_t(part.getWidth()) * size_t(in.pixelStride);
    for (int y = 0; y < part.getHeight(); ++y)
        std::memmove(out.getPixelPointer(landing.getX(), landing.getY() + y),
                     in.getPixelPointer(part.getX(), part.getY() + y), bytes);
}

}  // namespace picture_pixels
