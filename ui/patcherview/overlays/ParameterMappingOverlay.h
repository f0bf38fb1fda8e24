// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter-mapping overlay of a patcher view: while parameters are being mapped it veils
   the patcher, leaves the mappable boxes tinted and unveiled, outlines the boxes whose
   parameter mode could be switched on, marks the parameters already mapped in the kind shown
   and frames the learning target. A click makes a box's parameter the target (Ctrl first
   switches its parameter mode on, as one undoable step); Shift, Alt or the right button open
   the box's mapping menu. Main thread. */
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherComponent;
class BoxComponent;

class ZOL_INTERNAL ParameterMappingOverlay : public juce::Component {
public:
    static constexpr int fadeMilliseconds = 200;

    explicit ParameterMappingOverlay(PatcherComponent *canvas);

    // Stores the colour (opaque) and, with the flag, the kind; then shows or hides.
    void setmappingmode(bool flag, t_symbol *kind, float red, float green, float blue);
    // Fades a hidden overlay in, hides a visible one at once, else repaints.
    void show(bool flag);

    juce::Colour getColour() const { return colour; }
    t_symbol *getKind() const { return kind; }
    bool isActive() const { return active; }

    // What a paint draws, in overlay coordinates: the boxes' rectangles by the part they play.
    struct Layout {
        std::vector<juce::Rectangle<int>> mapped, possible, containers, markers;
        juce::Rectangle<int> highlight;  // empty when no mapped box is highlighted
    };
    Layout layout() const;
    // A box component's rectangle: its bounds in overlay coordinates inset by trunc(7 zoom).
    juce::Rectangle<int> boxRectangle(const BoxComponent &c) const;

    void mouseEnter(const juce::MouseEvent &) override {}
    void mouseExit(const juce::MouseEvent &) override {}
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &) override {}
    void mouseUp(const juce::MouseEvent &) override {}
    void paint(juce::Graphics &g) override;

private:
    PatcherComponent *canvas;
    juce::Colour colour{0xffff0000};
    bool active;
    t_symbol *kind;
};
