// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher points and screen pixels: forward through the zoom, rounded once to a pixel, then
   up the component chain from the box layer; back down the chain without rounding. Main
   thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"

juce::Point<int> PatcherComponent::canvasToScreenPoint(double x, double y) const
{
    // The rounding of the view transform: halves go up (a bias of 1.5e-8), then the offset.
    const juce::Point<int> pixel = viewTransform->mapFromPatcher({x, y});
    return boxLayer()->localPointToGlobal(boxLayer()->getLocalPoint(layerHost.get(), pixel));
}

juce::Point<double> PatcherComponent::screenToCanvasPoint(int x, int y) const
{
    const auto local = boxLayer()->getLocalPoint(nullptr, juce::Point<float>(float(x), float(y)));
    const auto host = layerHost->getLocalPoint(boxLayer(), local);
    const auto &m = viewTransform->inverse();
    const double px = double(host.x) - PatcherViewTransform::originOffset;
    const double py = double(host.y) - PatcherViewTransform::originOffset;
    return {double(m.mat00) * px + double(m.mat01) * py + double(m.mat02),
            double(m.mat10) * px + double(m.mat11) * py + double(m.mat12)};
}
