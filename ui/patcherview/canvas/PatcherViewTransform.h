// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view's zoom state: the mapping between patcher coordinates (doubles) and the
   pixels of the canvas's layer host (the reference component): a zoom, a forward transform,
   its inverse and an origin offset that lets the patcher reach negative coordinates inside a
   fixed host. It also names the root whose zoomable components move when the zoom changes
   (zoomstate_setzoom) and the time, in milliseconds, their moves take (0: at once). Main
   thread. */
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
    // Whose descendants move on a zoom change; the layer host unless set.
    juce::Component *root() const { return rootComponent ? rootComponent : layerHost; }
    void setRoot(juce::Component *c) { rootComponent = c; }
    // Pixels added after the transform.
    void setOffsets(int x, int y)
    {
        offsetX = x;
        offsetY = y;
    }
    int getOffsetX() const { return offsetX; }
    int getOffsetY() const { return offsetY; }
    int animationTime = 0;  // ms a move to the target takes; 0 moves at once

private:
    juce::Component *layerHost;
    juce::Component *rootComponent = nullptr;
    double zoom = 1.0;
    juce::AffineTransform forwardMatrix;
    juce::AffineTransform inverseMatrix;
    int offsetX = originOffset, offsetY = originOffset;
};
