// SPDX-License-Identifier: GPL-3.0-or-later
/* A one-line text field with a clear button, in its least form: the inner text editor fills the
   field (less an 18-pixel space at the left when it shows the search icon), and the clear
   button at the right empties it while it holds text and the button is on. With the focus
   flag the inner editor does not take the keyboard focus by itself on a click. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ClearableTextEditor : public juce::Component,
                                         private juce::TextEditor::Listener {
public:
    explicit ClearableTextEditor(bool noFocusByItself);
    ~ClearableTextEditor() override;

    juce::TextEditor &getTextEditor() { return editor; }
    juce::Button &getClearButton() { return clearButton; }

    void setTextToShowWhenEmpty(const juce::String &text);
    // Shows the clear button while it is on and the field holds text.
    void updateClearButton();
    void setClearButtonOn(bool on);
    bool isClearButtonOn() const { return clearButtonOn; }
    void setTextColour(juce::Colour colour);
    void setEmptyTextColour(juce::Colour colour);
    void setBackgroundColour(juce::Colour colour);
    void setHighlightColour(juce::Colour colour);
    void setSearchIcon(bool show);

    juce::Colour backgroundColour, textColour, highlightColour, emptyTextColour;
    bool searchIcon = false;

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void textEditorTextChanged(juce::TextEditor &) override { updateClearButton(); }

    juce::TextEditor editor;
    juce::TextButton clearButton;
    juce::String emptyText;
    bool clearButtonOn = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClearableTextEditor)
};
