// SPDX-License-Identifier: GPL-3.0-or-later
/* A small round button with a cross that a locked "lockededit" view puts on the cord under the
   pointer; a click on it removes the cord. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/cord/CordComponent.h"

class ZOL_INTERNAL CordDeleterComponent : public ZoomableComponent {
public:
    static constexpr double size = 13.0;  // patcher units
    CordDeleterComponent(PatcherComponent *canvas, CordComponent *cord, juce::Point<double> at);
    CordComponent *getCord() const { return cord.getComponent(); }
    bool isPressed() const { return pressed; }
    juce::Rectangle<double> canvasBounds() const { return {at.x, at.y, size, size}; }
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

private:
    PatcherComponent *canvas;
    juce::Component::SafePointer<CordComponent> cord;
    juce::Point<double> at;
    bool pressed = false;
};
