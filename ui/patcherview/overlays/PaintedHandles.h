// SPDX-License-Identifier: GPL-3.0-or-later
/* The handles of a canvas's selection as its handle layer paints them: the sizing squares of
   selected boxes and the end circles of selected cords. A selection of thousands would
   otherwise make, place and later delete a component per handle at every change. A handle
   becomes its component (BoxSizingComponent, CordHandleComponent) when the mouse reaches it
   or when asked for, and from then on draws itself and takes the mouse as before; the layer
   paints only those that have none. Main thread. */
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/PatcherLayerComponent.h"

class BoxComponent;
class BoxSizingComponent;
class CordComponent;
class PatcherComponent;

class ZOL_INTERNAL PaintedHandles : public PatcherLayerComponent::Painter,
                                    private juce::ComponentListener {
public:
    explicit PaintedHandles(PatcherComponent &canvas);
    ~PaintedHandles() override;
    PaintedHandles(const PaintedHandles &) = delete;
    PaintedHandles &operator=(const PaintedHandles &) = delete;

    void addSizingHandle(BoxComponent *box, int behaviour, int position);
    void removeSizingHandles(BoxComponent *box);
    void clear();
    // The box's handles as components, in the order they were added; made for those painted.
    std::vector<BoxSizingComponent *> sizingComponentsOf(const BoxComponent *box);
    // The number of sizing handles (painted or components) of box.
    size_t sizingHandleCount(const BoxComponent *box) const;

    // The selected cords whose ends are painted, back to front: the newest selected at the
    // back, each cord's inlet end behind its outlet end, as components added at the back of
    // the layer one by one would stand.
    std::vector<CordComponent *> paintedCordsBackToFront() const;

    void paintBehind(juce::Graphics &g) override;
    void paintInFront(juce::Graphics &g) override;
    void reach(juce::Point<int> at) override;

private:
    struct Handle {
        int behaviour, position;
        std::unique_ptr<BoxSizingComponent> component;
    };
    struct BoxHandles {
        std::vector<Handle> handles;
        double border = 0;        // of the box as drawn, read once, as a handle component does
        uint64_t order = 0;       // later ones are painted over earlier ones
        juce::Rectangle<int> area;  // where the squares can lie (reachOf) when last placed
    };
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    void componentBeingDeleted(juce::Component &c) override;
    void dropComponents(BoxHandles &set);
    bool reachSizingHandle(juce::Point<int> at);
    bool reachCordEnd(juce::Point<int> at);
    PatcherComponent &canvas;
    std::unordered_map<const BoxComponent *, BoxHandles> boxes;
    uint64_t added = 0;
};
