// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/PatcherViewTransform.h"

#include <cmath>

#include "graphics/desktop/drawable_range.h"

// Converts points between patcher units and the layer host's pixels. Going out, a point is scaled
// by the zoom, rounded to a whole pixel and then moved by the origin offset; coming back, the
// offset is taken off first and the inverse matrix applied. Both directions agree because setZoom
// replaces the two matrices together.
PatcherViewTransform::PatcherViewTransform(juce::Component *host) : layerHost(host) {}

void PatcherViewTransform::setZoom(double z)
{
    zoom = z;
    forwardMatrix = juce::AffineTransform::scale(static_cast<float>(z));
    inverseMatrix = forwardMatrix.inverted();
}

namespace {
// The small bias makes exact halves go upward whatever their sign.
int round_pixel(double v)
{
    // 2.5 becomes 3 and -2.5 becomes -2, where a plain cast would cut toward zero.
    return static_cast<int>(std::floor(v + 1.5e-8 + 0.5));
}
}  // namespace

juce::Point<int> PatcherViewTransform::mapFromPatcher(juce::Point<double> p) const
{
    // Points read from documents may be anything: the pixel must fit an int.
    p = {drawable_range::coordinate(p.x), drawable_range::coordinate(p.y)};
    const auto &m = forwardMatrix;
    double x = double(m.mat00) * p.x + double(m.mat01) * p.y + double(m.mat02);
    double y = double(m.mat10) * p.x + double(m.mat11) * p.y + double(m.mat12);
    // At zoom 2 with offsets of 32768, x = 10.3 gives 20.6, rounds to 21 and ends as 32789.
    return {round_pixel(x) + offsetX, round_pixel(y) + offsetY};
}

juce::Point<double> PatcherViewTransform::mapToPatcher(juce::Point<int> pixel) const
{
    const auto &m = inverseMatrix;
    double x = pixel.x - offsetX, y = pixel.y - offsetY;
    // Not rounded: pixel 32789 from that example comes back as 10.5, not 10.3.
    return {double(m.mat00) * x + double(m.mat01) * y + double(m.mat02),
            double(m.mat10) * x + double(m.mat11) * y + double(m.mat12)};
}

juce::Point<int> PatcherViewTransform::mapToComponent(juce::Point<double> p,
                                                      const juce::Component *target) const
{
    juce::Point<int> pixel = mapFromPatcher(p);
    if (!target || !layerHost) return pixel;
    return target->getLocalPoint(layerHost, pixel);
}
