// SPDX-License-Identifier: GPL-3.0-or-later
/* The round close button. */
#include "browser/widgets/CloseButton.h"

#include "graphics/colors/themecolour.h"

CloseButton::CloseButton(const juce::String &name) : juce::Button(name)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void CloseButton::paintButton(juce::Graphics &g, bool, bool)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float inset = 0.3f * w;
    g.setColour(jcolor_themecolour("toolbar_enabled_off", juce::Colour()));
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(jcolor_themecolour("toolbar_background_active", juce::Colour()));
    g.drawLine(inset, inset, w - inset, h - inset, 1.0f);
    g.drawLine(w - inset, inset, inset, h - inset, 1.0f);
}
