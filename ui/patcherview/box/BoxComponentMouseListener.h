// SPDX-License-Identifier: GPL-3.0-or-later
/* Every box component has one: it passes the box's mouse events (its nested children too) to the
   objects registered on the patcher with jpatcher_addboxlistener, with the box object, the view,
   the point relative to the box's rectangle in canvas units and the modifier bits. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class BoxComponent;

class ZOL_INTERNAL BoxComponentMouseListener : public juce::MouseListener {
public:
    explicit BoxComponentMouseListener(BoxComponent *box);
    ~BoxComponentMouseListener() override;

    void mouseEnter(const juce::MouseEvent &e) override { forwardCrossing("boxmouseenter", e); }
    void mouseMove(const juce::MouseEvent &e) override { forward("boxmousemove", e); }
    void mouseExit(const juce::MouseEvent &e) override { forwardCrossing("boxmouseleave", e); }
    void mouseDown(const juce::MouseEvent &e) override { forward("boxmousedown", e); }
    void mouseDrag(const juce::MouseEvent &e) override { forward("boxmousedrag", e); }
    void mouseUp(const juce::MouseEvent &e) override { forward("boxmouseup", e); }

    // The modifier bits a box listener receives.
    static long modifierBits(const juce::ModifierKeys &m);
    // The event's point relative to the box's rectangle of the view's mode, canvas units.
    static juce::Point<double> boxPoint(BoxComponent *box, const juce::MouseEvent &e);
    // Tells the box listeners of the box's patcher selector with the box, the view, the
    // event's box point and its modifier bits.
    static void tell(BoxComponent *box, const char *selector, const juce::MouseEvent &e);

private:
    void forward(const char *selector, const juce::MouseEvent &e);
    // Entering and leaving a canvas shown inside the box are told by that canvas: the listeners
    // hear each crossing once.
    void forwardCrossing(const char *selector, const juce::MouseEvent &e);
    juce::Component::SafePointer<BoxComponent> box;

    JUCE_DECLARE_NON_COPYABLE(BoxComponentMouseListener)
};
