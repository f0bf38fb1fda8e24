// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor that is focused by a click alone. */
#include "ui/widgets/UnfocusedTextEditor.h"

UnfocusedTextEditor::UnfocusedTextEditor(const juce::String &name) : juce::TextEditor(name)
{
    // Undoes the base constructor, which turns this on.
    setWantsKeyboardFocus(false);
}

void UnfocusedTextEditor::mouseDown(const juce::MouseEvent &e)
{
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    // With nothing focused, isParentOf(nullptr) is false, so the grab goes ahead; a focused child
    // keeps its focus.
    if (focused != this && !isParentOf(focused)) {
        // Must precede the grab, which passes over a component not wanting focus.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
    juce::TextEditor::mouseDown(e);
}

void UnfocusedTextEditor::focusLost(FocusChangeType cause)
{
    // Keyboard traversal skips the editor again until the next mouseDown.
    setWantsKeyboardFocus(false);
    juce::TextEditor::focusLost(cause);
}
