// SPDX-License-Identifier: GPL-3.0-or-later
/* A tinted rounded rectangle over an area of the canvas (found or revealed boxes). One that is
   not kept holds for a second, fades in ten steps and then has the canvas, which owns every
   tinge, delete it; a kept one holds until the canvas fades it. It takes no clicks. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class PatcherComponent;

class ZOL_INTERNAL TingeComponent : public ZoomableComponent, public juce::Timer {
public:
    TingeComponent(PatcherComponent *canvas, juce::Rectangle<double> area);
    // Four canvas units around the area.
    juce::Rectangle<double> getCanvasBounds() const override { return area.expanded(4.0); }
    // Visible on the canvas's decoration layer at opacity 0.5; unless kept, fading starts in
    // a second.
    void show(bool persistent);
    void fadeOut();
    // One step of the fade; the last one deletes the tinge.
    void timerCallback() override;
    double getOpacity() const { return opacity; }
    bool isFading() const { return fading; }
    juce::Colour getColour() const { return colour; }
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;

private:
    PatcherComponent *canvas;
    juce::Rectangle<double> area;
    juce::Colour colour;
    double opacity = 0.5;
    bool fading = false;
};
