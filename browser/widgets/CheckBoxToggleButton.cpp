// SPDX-License-Identifier: GPL-3.0-or-later
/* The check box painter. */
#include "browser/widgets/CheckBoxToggleButton.h"

#include "graphics/colors/themecolour.h"

// Draws a check box whose look is worked out afresh at each paint. The setters only store a font
// or a colour name and ask for a repaint; paintButton then reads both and takes the square from
// getBoxArea. The on/off state lives in the JUCE base class.
CheckBoxToggleButton::CheckBoxToggleButton(const juce::String &text)
    : juce::ToggleButton(text), colourName(gensym(""))
{
    setClickingTogglesState(true);
}

CheckBoxToggleButton::~CheckBoxToggleButton() = default;

void CheckBoxToggleButton::setFont(const juce::Font &f)
{
    font = f;
    repaint();
}

void CheckBoxToggleButton::setColourName(t_symbol *name)
{
    // A null name becomes the empty symbol, so the lookup in paintButton is never handed null.
    colourName = name ? name : gensym("");
    repaint();
}

juce::Rectangle<float> CheckBoxToggleButton::getBoxArea() const
{
    // A font 15 high gives a side of 12; in a button 20 high the square then runs from (4, 4) to
    // (16, 16).
    const float side = font.getHeight() - 3.0f;
    return {4.0f, (static_cast<float>(getHeight()) - side) / 2.0f, side, side};
}

void CheckBoxToggleButton::paintButton(juce::Graphics &g, bool, bool)
{
    juce::Colour colour = jcolor_themecolour(colourName, juce::Colour());
    const juce::Component *parent = getParentComponent();
    if (!isEnabled() || (parent && !parent->isEnabled()))
        colour = colour.withAlpha(static_cast<juce::uint8>(
            juce::jmin(255, juce::roundToInt(colour.getAlpha() / 2.0))));
    g.setColour(colour);
    const juce::Rectangle<float> box = getBoxArea();
    const float a = box.getWidth(), y = box.getY();
    g.drawRect(box, 1.0f);
    if (getToggleState()) {
        // The cross keeps 3 pixels from each edge of the square: 7 is its left edge plus 3, and a
        // + 1 its right edge less 3.
        g.drawLine(7.0f, y + 3.0f, a + 1.0f, y + a - 3.0f, 2.0f);
        g.drawLine(7.0f, y + a - 3.0f, a + 1.0f, y + 3.0f, 2.0f);
    }
    g.setFont(font);
    g.drawText(getButtonText(),
               juce::Rectangle<float>(font.getHeight() + 7.0f, 0.0f,
                                      static_cast<float>(getWidth()) - (a + 8.5f),
                                      static_cast<float>(getHeight())),
               juce::Justification::centredLeft, true);
}
