// SPDX-License-Identifier: GPL-3.0-or-later
/* A text editor that takes the keyboard focus only when clicked, never by keyboard traversal,
   and gives up wanting it when it loses it; the clearable text editor is one. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL UnfocusedTextEditor : public juce::TextEditor {
public:
    explicit UnfocusedTextEditor(const juce::String &name = {});
    void mouseDown(const juce::MouseEvent &e) override;
    void focusLost(FocusChangeType cause) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UnfocusedTextEditor)
};
