// SPDX-License-Identifier: GPL-3.0-or-later
/* The content of a modal editor window: a caption at the top left, a multi-line text editor
   and "Cancel" and "OK" at the bottom right. "OK" ends the window's modal state with 1,
   "Cancel" with 0; Escape in the editor clicks "Cancel", and Return clicks "OK" when the
   creator asked for that (otherwise it starts a new line). The window is dragged by the
   content's background. The creator reads the edited text from here afterwards. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"

class ZOL_INTERNAL ModalEditorComponent : public juce::Component,
                                          private juce::Button::Listener,
                                          private juce::TextEditor::Listener {
public:
    // window: whose modal state the buttons end and which the background drags (not owned);
    // option: non-zero when Return confirms.
    ModalEditorComponent(juce::Component *window, const juce::String &text,
                         const juce::String &title, int32_t option);
    ~ModalEditorComponent() override;

    juce::String getText() const { return editor.getText(); }
    const juce::String &getTitle() const { return title; }
    int32_t getOption() const { return option; }
    juce::TextEditor &getEditor() { return editor; }
    juce::Button &getOkButton() { return ok; }
    juce::Button &getCancelButton() { return cancel; }
    juce::Label &getCaption() { return caption; }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;

private:
    void buttonClicked(juce::Button *button) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;

    juce::Component::SafePointer<juce::Component> window;
    juce::String title;
    int32_t option;
    juce::TextEditor editor;
    juce::TextButton ok, cancel;
    juce::Label caption;
    juce::Point<int> windowAtPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModalEditorComponent)
};
