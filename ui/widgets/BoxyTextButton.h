// SPDX-License-Identifier: GPL-3.0-or-later
/* The small bold button at the left of a text cell: a plain text button but for its font, the
   interface's default family in bold, 0.6 of the button's height and at most 15 pixels. It
   shows no tooltip. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"

class ZOL_INTERNAL BoxyTextButton : public juce::TextButton {
public:
    class ZOL_INTERNAL BoxyTextButtonLookAndFeel : public ZolLookAndFeel {
    public:
        juce::Font getTextButtonFont(juce::TextButton &button, int buttonHeight) override;
    };

    explicit BoxyTextButton(const juce::String &caption);
    ~BoxyTextButton() override;

private:
    BoxyTextButtonLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoxyTextButton)
};
