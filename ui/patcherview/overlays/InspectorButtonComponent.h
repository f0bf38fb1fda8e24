// SPDX-License-Identifier: GPL-3.0-or-later
/* The round button beside the hovered box that opens the box's action menu. It sits 18 pixels
   square at any zoom, over the box's left edge, centred on it vertically, and follows the box
   as it moves. While it lives the box component shows that it has one. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class BoxComponent;

class ZOL_INTERNAL InspectorButtonComponent : public ZoomableComponent,
                                              private juce::ComponentListener {
public:
    explicit InspectorButtonComponent(BoxComponent *box);
    ~InspectorButtonComponent() override;
    BoxComponent *getBox() const { return box.getComponent(); }
    bool isPressed() const { return pressed; }
    // Canvas units: 18 pixels on screen, over the box's left edge by 0.8 of that.
    juce::Rectangle<double> getCanvasBounds() const override;
    // Its canvas bounds' top left in pixels of the layer host, 18 pixels square at any zoom.
    juce::Rectangle<int> getTargetBounds() const override;
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    void componentMovedOrResized(juce::Component &, bool, bool) override { moveToTarget(); }
    juce::Component::SafePointer<BoxComponent> box;
    bool pressed = false;
    bool hovered = false;  // between the pointer's entering and leaving
    juce::DropShadowEffect shadow;
};
