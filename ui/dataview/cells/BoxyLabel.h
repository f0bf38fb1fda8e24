// SPDX-License-Identifier: GPL-3.0-or-later
/* The label of a text cell: its own look (a boxed label drawn at full strength), number dragging
   stepped by the digit pressed, a press-and-hold timer, and an editor in the table's colours
   that can refuse characters. Every way its editor opens (a double-click, Return, an edit
   request) goes through openEditor, which asks whether the cell may be edited, and every way it
   closes (Return, Escape, focus loss, a click outside, the label going away) tells the data view
   component, so its record of the editing cell always holds. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"

class LabelCustomComponent;

class ZOL_INTERNAL BoxyLabel : public juce::Label, public juce::Timer {
public:
    /* Removes every character of its text from what is typed or pasted. */
    class ZOL_INTERNAL DisallowedCharactersInputFilter : public juce::TextEditor::InputFilter {
    public:
        explicit DisallowedCharactersInputFilter(const juce::String &characters)
            : disallowed(characters)
        {
        }
        juce::String filterNewText(juce::TextEditor &, const juce::String &newInput) override
        {
            return newInput.removeCharacters(disallowed);
        }

    private:
        juce::String disallowed;
    };

    class ZOL_INTERNAL BoxyLabelLookAndFeel : public ZolLookAndFeel {
    public:
        void drawLabel(juce::Graphics &g, juce::Label &label) override;
    };

    explicit BoxyLabel(LabelCustomComponent &owner);
    ~BoxyLabel() override;

    void setDraggable(bool draggable, bool asFloat);
    bool isDraggable() const { return draggable; }
    bool isDraggingFloat() const { return floatDragging; }
    bool isDragging() const { return dragging; }
    double getDragStep() const { return dragStep; }
    /* The step of a float drag pressed at x in a label showing text. */
    static double dragStepFor(const juce::String &text, float x, const juce::Font &font,
                              juce::BorderSize<int> border);

    /* Opens the editor when the label is enabled and the client lets the cell be edited. */
    void openEditor();
    /* Closes an open editor, committing a changed text. */
    void closeEditor();

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void inputAttemptWhenModal() override;
    /* The hold timer: a press still held reaches the cell's hold. */
    void timerCallback() override;

protected:
    /* An assistive press opens the editor through openEditor, as every other way does. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    juce::TextEditor *createEditorComponent() override;
    void editorShown(juce::TextEditor *editor) override;
    void editorAboutToBeHidden(juce::TextEditor *editor) override;
    void textWasEdited() override;

private:
    void startDrag(const juce::MouseEvent &e);
    void endDrag();

    LabelCustomComponent &owner;
    bool draggable = false, floatDragging = false, dragging = false;
    bool released = true;
    int lastY = 0;
    juce::int64 intValue = 0;
    double floatValue = 0, dragStep = 0.01;
    juce::Point<int> pressedAt;
    std::optional<juce::MouseCursor> savedCursor;
    // One look for every text cell: a look is heavy to make, and cells come and go on scroll.
    juce::SharedResourcePointer<BoxyLabelLookAndFeel> look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoxyLabel)
};
