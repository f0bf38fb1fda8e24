// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/BoxyTextButton.h"

juce::Font BoxyTextButton::BoxyTextButtonLookAndFeel::getTextButtonFont(juce::TextButton &,
                                                                        int buttonHeight)
{
    const float height = juce::jlimit(0.1f, 10000.0f, juce::jmin(0.6f * float(buttonHeight), 15.0f));
    return juce::Font(lookandfeel_defaultfamily(), "Bold", height);
}

BoxyTextButton::BoxyTextButton(const juce::String &caption) : juce::TextButton(caption, {})
{
    setLookAndFeel(&look);
}

BoxyTextButton::~BoxyTextButton()
{
    setLookAndFeel(nullptr);
}
