// SPDX-License-Identifier: GPL-3.0-or-later
/* The count badge a holder's click screen puts over a box: a green rounded label with a number,
   centred over the middle of the box's top edge, following the box as it moves or is resized.
   It lies on the click screen (without one, in the canvas's decoration layer). A click on it
   (not a drag) goes to the click screen. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "zol_object.h"

class BoxComponent;
class PatcherClickScreen;

class ZOL_INTERNAL PrototypeButtonComponent : public ZoomableComponent,
                                              private juce::ComponentListener {
public:
    PrototypeButtonComponent(BoxComponent *box, t_atom_long count, PatcherClickScreen *screen);
    ~PrototypeButtonComponent() override;

    /* Canvas units: the text's size plus 14 by 6, centred over the box's top edge. */
    juce::Rectangle<double> getCanvasBounds() const override;
    BoxComponent *getBox() const;
    t_atom_long getCount() const { return count; }
    int32_t getTextWidth() const { return textWidth; }
    bool isHovered() const { return hover; }
    bool isPressed() const { return pressed; }
    /* The fill while hovered or not (ARGB). */
    juce::uint32 fillColour() const;

    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    void componentMovedOrResized(juce::Component &, bool, bool) override { moveToTarget(); }
    static juce::Font badgeFont();

    int32_t textWidth = 0;
    int32_t textHeight = 0;
    juce::uint32 colour = 0xff667c2e;
    bool hover = false;
    bool pressed = false;
    BoxComponent *box;
    juce::DropShadowEffect shadow;
    PatcherClickScreen *clickScreen;
    t_atom_long count;
    juce::Component::SafePointer<BoxComponent> boxRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PrototypeButtonComponent)
};
