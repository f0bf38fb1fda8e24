// SPDX-License-Identifier: GPL-3.0-or-later
/* The small check box of the message bar, the toolbar and table cells: a square outline, a
   cross when on, and the text beside it, all in one theme colour looked up at every paint; at
   half its alpha when the button or its parent is disabled. The square's side follows the
   font (its height less 3), so box and text line up at any size. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL CheckBoxToggleButton : public juce::ToggleButton {
public:
    // A button whose clicks toggle it, in the toolkit's default font and no colour yet.
    explicit CheckBoxToggleButton(const juce::String &text);
    ~CheckBoxToggleButton() override;

    void setFont(const juce::Font &f);
    const juce::Font &getFont() const { return font; }
    // The theme colour everything is drawn in; a name the theme lacks draws nothing.
    void setColourName(t_symbol *name);
    t_symbol *getColourName() const { return colourName; }
    // Where the square is drawn, in the button's coordinates.
    juce::Rectangle<float> getBoxArea() const;

    void paintButton(juce::Graphics &g, bool highlighted, bool down) override;

private:
    juce::Font font;
    t_symbol *colourName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CheckBoxToggleButton)
};
