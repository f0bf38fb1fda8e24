// SPDX-License-Identifier: GPL-3.0-or-later
/* The small bold button at the left of a text cell: a plain text button but for its font, the
   interface's default family (as the toolkit draws it) in bold, 0.6 of the button's height and
   at most 15 pixels. It shows no tooltip. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"

class ZOL_INTERNAL BoxyTextButton : public juce::TextButton {
public:
    class ZOL_INTERNAL BoxyTextButtonLookAndFeel : public ZolLookAndFeel {
    public:
        juce::Font getTextButtonFont(juce::TextButton &, int buttonHeight) override
        {
            const float height =
                juce::jlimit(0.1f, 10000.0f, juce::jmin(0.6f * float(buttonHeight), 15.0f));
            t_symbol *family = nullptr;
            jfont_resolvefamily(fontname_default(), &family, nullptr);
            return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), "Bold", height);
        }
    };

    explicit BoxyTextButton(const juce::String &caption) : juce::TextButton(caption, {})
    {
        setLookAndFeel(&look);
    }
    ~BoxyTextButton() override { setLookAndFeel(nullptr); }

private:
    BoxyTextButtonLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoxyTextButton)
};
