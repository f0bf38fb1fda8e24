// SPDX-License-Identifier: GPL-3.0-or-later
/* The mapping between patcher coordinates (doubles) and the pixels of the canvas's layer host:
   a zoom, a forward transform, its inverse and an origin offset that lets the patcher reach
   negative coordinates inside a fixed host. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL PatcherViewTransform {
public:
    static constexpr int originOffset = 32768;

    explicit PatcherViewTransform(juce::Component *layerHost);
    void setZoom(double zoom);
    double getZoom() const { return zoom; }
    const juce::AffineTransform &forward() const { return forwardMatrix; }
    const juce::AffineTransform &inverse() const { return inverseMatrix; }
    juce::Point<int> mapFromPatcher(juce::Point<double> p) const;
    juce::Point<double> mapToPatcher(juce::Point<int> pixel) const;
    // A patcher point in the pixels of any component: through the layer host.
    juce::Point<int> mapToComponent(juce::Point<double> p, const juce::Component *target) const;
    juce::Component *host() const { return layerHost; }
    int animationTime = 0;

private:
    juce::Component *layerHost;
    double zoom = 1.0;
    juce::AffineTransform forwardMatrix;
    juce::AffineTransform inverseMatrix;
    int offsetX = originOffset, offsetY = originOffset;
};
