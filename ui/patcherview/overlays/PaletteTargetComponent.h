// SPDX-License-Identifier: GPL-3.0-or-later
/* The mark where an item dragged from the palette would land: a red rounded square with a
   centre dot, 20 canvas units wide, pulsing between opacity 0.2 and 0.8. One per canvas; it
   takes no clicks. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class PatcherComponent;

class ZOL_INTERNAL PaletteTargetComponent : public ZoomableComponent, public juce::Timer {
public:
    static constexpr double size = 20.0;
    PaletteTargetComponent(PatcherComponent *canvas, double x, double y);
    juce::Rectangle<double> getCanvasBounds() const override { return {x, y, size, size}; }
    // One pulse step.
    void timerCallback() override;
    double getOpacity() const { return opacity; }
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;

private:
    PatcherComponent *canvas;
    double x, y;
    double opacity = 0.2, step = 0.1;
};
