// SPDX-License-Identifier: GPL-3.0-or-later
/* The content of a modal editor window, in its least form: a titled multi-line text editor with
   "Cancel" and "OK" under it. The buttons end the window's modal state with 0 or 1; the creator
   reads the edited text from here afterwards. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"

class ZOL_INTERNAL ModalEditorComponent : public juce::Component {
public:
    // window: whose modal state the buttons end (not owned); option is kept for the creator.
    ModalEditorComponent(juce::Component *window, const juce::String &text,
                         const juce::String &title, int32_t option);
    ~ModalEditorComponent() override = default;

    juce::String getText() const { return editor.getText(); }
    const juce::String &getTitle() const { return title; }
    int32_t getOption() const { return option; }
    juce::TextEditor &getEditor() { return editor; }
    juce::Button &getOkButton() { return ok; }
    juce::Button &getCancelButton() { return cancel; }

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void finish(int result);

    juce::Component *window;
    juce::String title;
    int32_t option;
    juce::TextEditor editor;
    juce::TextButton cancel, ok;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModalEditorComponent)
};
