// SPDX-License-Identifier: GPL-3.0-or-later
/* The text caret the interface's look-and-feel gives text editors: the toolkit's blinking
   caret, one pixel wide. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ZolCaretComponent : public juce::CaretComponent {
public:
    explicit ZolCaretComponent(juce::Component *keyFocusOwner);
    void setCaretPosition(const juce::Rectangle<int> &characterArea) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolCaretComponent)
};

/* What the look-and-feel puts where a toolbar asks for its missing-items button: a button that
   paints nothing, takes no keyboard focus and ignores the mouse. */
class ZOL_INTERNAL DummyButton : public juce::Button {
public:
    DummyButton();
    void paintButton(juce::Graphics &, bool, bool) override {}
    void mouseMove(const juce::MouseEvent &) override {}
    void mouseDown(const juce::MouseEvent &) override {}
    void mouseDrag(const juce::MouseEvent &) override {}
    void mouseUp(const juce::MouseEvent &) override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DummyButton)
};
