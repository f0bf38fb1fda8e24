// SPDX-License-Identifier: GPL-3.0-or-later
/* One of the two small circles a selected cord shows near its ends: it draws itself in the
   canvas's cord overlay layer and passes every mouse event on to the canvas, which moves the
   cord end. Main thread. */
#pragma once

#include <vector>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class PatcherComponent;
class CordComponent;

class ZOL_INTERNAL CordHandleComponent : public ZoomableComponent {
public:
    CordHandleComponent(PatcherComponent *canvas, CordComponent *cord, int pointIndex);
    ~CordHandleComponent() override;

    CordComponent *getCord() const { return cord; }
    void setCord(CordComponent *c) { cord = c; }
    bool isOutletEnd() const { return pointIndex == 0; }
    t_object *cordObject() const;
    long letNumber() const;
    t_object *endBox() const;

    // Where a handle sits on a cord of these points and how it is coloured; placed is false for
    // fewer than 2 points or an index past them. The canvas paints the ends of a selected cord
    // with these before the mouse reaches them.
    struct Look {
        juce::Point<float> centre, segmentStart, segmentEnd;
        juce::uint32 outline = 0, fill = 0;
        bool placed = false;
    };
    static Look lookOf(const std::vector<juce::Point<double>> &points, int pointIndex);
    static juce::Rectangle<double> boundsOf(const Look &look);
    static bool reaches(const Look &look, juce::Point<double> patcherPoint);
    // m maps patcher units to the pixels of g.
    static void paintCircle(juce::Graphics &g, const juce::AffineTransform &m, const Look &look,
                            bool hovered);

    // Bounds in patcher units; empty for a cord of fewer than 2 points or an index past them.
    juce::Rectangle<double> canvasBounds();
    juce::Point<float> getCentre() const { return centre; }
    juce::uint32 getFillColour() const { return fill; }
    juce::uint32 getOutlineColour() const { return outline; }
    bool isHovered() const { return hovered; }
    bool isPressed() const { return pressed; }
    void moveToTarget();

    bool hitTest(int x, int y) override;
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    void visibilityChanged() override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    void chooseCursor();
    juce::Point<int> canvasOrigin() const;
    PatcherComponent *canvas;
    CordComponent *cord;
    int pointIndex;
    juce::Point<float> centre;
    juce::Point<float> segmentStart, segmentEnd;
    juce::uint32 outline = 0, fill = 0;
    bool hovered = false, pressed = false;
    juce::int64 mouseDownTime = 0;
};
