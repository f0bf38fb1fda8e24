// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/widgets/CheckBoxToggleButton.h"

CheckBoxToggleButton::CheckBoxToggleButton(const juce::String &text) : juce::ToggleButton(text)
{
}

void CheckBoxToggleButton::setTextColour(juce::Colour c)
{
    colour = c;
    repaint();
}

void CheckBoxToggleButton::setFont(const juce::Font &f)
{
    font = f;
    repaint();
}

juce::Rectangle<int> CheckBoxToggleButton::getBoxArea() const
{
    const int side = juce::jmin(12, getHeight());
    return {1, (getHeight() - side) / 2, side, side};
}

void CheckBoxToggleButton::paintButton(juce::Graphics &g, bool, bool)
{
    const juce::Rectangle<int> box = getBoxArea();
    g.setColour(colour);
    g.drawRect(box, 1);
    if (getToggleState()) g.fillRect(box.reduced(3));
    g.setFont(font);
    const int x = box.getRight() + 5;
    g.drawText(getButtonText(), x, 0, getWidth() - x, getHeight(),
               juce::Justification::centredLeft, true);
}
