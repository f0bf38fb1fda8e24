// SPDX-License-Identifier: GPL-3.0-or-later
/* A check box with a text beside it, drawn in one colour and font of the caller's choice: a
   small square, ticked when on. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL CheckBoxToggleButton : public juce::ToggleButton {
public:
    explicit CheckBoxToggleButton(const juce::String &text);

    void setTextColour(juce::Colour c);
    void setFont(const juce::Font &f);
    juce::Colour getTextColour() const { return colour; }
    // Where the square is drawn, in the button's coordinates.
    juce::Rectangle<int> getBoxArea() const;

    void paintButton(juce::Graphics &g, bool highlighted, bool down) override;

private:
    juce::Colour colour{juce::Colours::black};
    juce::Font font;
};
