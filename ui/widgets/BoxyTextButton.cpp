// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/BoxyTextButton.h"

#include "zol_fontinfo.h"
#include "zol_jfont.h"

// Gives a text button its own look, set on construction and detached on destruction, and computes
// the caption's font there.
juce::Font BoxyTextButton::BoxyTextButtonLookAndFeel::getTextButtonFont(juce::TextButton &,
                                                                        int buttonHeight)
{
    const float height = juce::jlimit(0.1f, 10000.0f, juce::jmin(0.6f * float(buttonHeight), 15.0f));
    // The default family as the toolkit draws it.
    t_symbol *family = nullptr;
    jfont_resolvefamily(fontname_default(), &family, nullptr);
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), "Bold", height);
}

BoxyTextButton::BoxyTextButton(const juce::String &caption) : juce::TextButton(caption, {})
{
    setLookAndFeel(&look);
}

BoxyTextButton::~BoxyTextButton()
{
    // The look is a member and is destroyed before the base button, so the button must let go of
    // it first.
    setLookAndFeel(nullptr);
}
