// SPDX-License-Identifier: GPL-3.0-or-later
/* The component of one patch cord in one view. The cord object owns the geometry and the
   drawing: the component sits over the cord's bounds, hands the cord a graphics context when
   it paints, answers hit tests by asking the cord, and owns the end handles of a selected cord
   and the badge of a disabled or wiretapped one. Main thread. */
#pragma once

#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class PatcherComponent;
class CordHandleComponent;

class ZOL_INTERNAL CordComponent : public SelectableComponent, public juce::ChangeBroadcaster {
public:
    CordComponent(PatcherComponent *canvas, t_object *cord);
    ~CordComponent() override;
    t_object *getObject() const override { return cord; }
    t_symbol *getKind() const override;
    PatcherComponent *getCanvas() const { return canvas; }

    // The cord's bounds in patcher units ("getbounds"); zeros when the cord gives none.
    juce::Rectangle<double> canvasBounds() const;
    // The cord's bounds in the pixels of the component's parent layer.
    juce::Rectangle<int> targetBounds() const;
    // x, y in component pixels; segment gets -1 or the index of the segment hit.
    bool hitTestAt(int x, int y, long *segment = nullptr);
    // r in the pixels of the component's parent layer.
    bool cordHitsRect(juce::Rectangle<int> r, long *segment = nullptr);
    bool hitTest(int x, int y) override;
    void resized() override;
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    void selectionChanged(bool selected) override;

    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted != 0; }
    void updateBadge();
    juce::Component *getBadge() const { return badge.get(); }
    // The travelling dot follows the cord's "pulsate" flag; a finished run deletes it.
    void updatePulsate();
    void deleteAnimation();
    juce::Component *getAnimation() const { return animation.get(); }
    // The last message of the cord's watchpoint beside its badge.
    void updateWatchpointDisplay();
    juce::Component *getWatchpointDisplay() const { return watchpointDisplay.get(); }
    void longestSegment(double *x1, double *y1, double *x2, double *y2) const;
    void showEndNumbers(bool on);
    void reposition();
    // Takes a handle over from the cord component that holds it now.
    void moveHandleTo(CordHandleComponent *handle);
    // The handle components, made first for the ends the canvas paints (makeHandles).
    const std::vector<std::unique_ptr<CordHandleComponent>> &getHandles()
    {
        makeHandles();
        return handles;
    }
    /* A selected cord's ends are painted by the canvas until the mouse reaches one or the
       handles are asked for: then both become handle components, once a selection. An end is
       painted until then unless a handle component (one kept under a drag) stands for it. */
    bool paintsEnd(bool outletEnd) const;
    void makeHandles();
    // Where the painted ends can lie, in the pixels of the cord's layer: its bounds grown by a
    // handle's reach.
    juce::Rectangle<int> endsArea() const;
    // The cord's points ("allpoints") as x, y pairs.
    std::vector<juce::Point<double>> allPoints() const;

private:
    PatcherComponent *canvas;
    t_object *cord;
    char highlighted = 0;
    bool endsPainted = false;
    void repaintEnds();
    std::vector<std::unique_ptr<CordHandleComponent>> handles;
    std::unique_ptr<juce::Component> badge;
    std::unique_ptr<juce::Component> animation;
    std::unique_ptr<juce::Component> watchpointDisplay;
};
