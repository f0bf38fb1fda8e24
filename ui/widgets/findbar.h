// SPDX-License-Identifier: GPL-3.0-or-later
/* The find bar of a patcher window, in its least form: a text field for the searched text and
   an optional component of further options. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL FindComponent : public juce::Component {
public:
    static constexpr int barHeight = 28;

    explicit FindComponent(int options);

    void setExtraOptionsShown(bool shown);
    bool areExtraOptionsShown() const { return extra.isVisible(); }
    // Selects the whole text and takes the keyboard focus.
    void selectAllAndFocus();
    juce::TextEditor &getEditor() { return editor; }
    juce::Component &getExtraOptions() { return extra; }

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    int options;
    juce::TextEditor editor;
    juce::Component extra;
};
