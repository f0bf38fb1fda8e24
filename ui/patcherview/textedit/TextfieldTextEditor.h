// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit text editor of an in-box text edit. It routes keys (Return, Tab, Shift+Return,
   the box's key filter) and turns text inserted during a keyboard event into key presses of
   its own, so that typed text passes the same routing; text inserted by its own key handling
   (a paste shortcut) or outside a keyboard event goes in as it is. A nesting count, raised
   while its own key handling runs, tells the two apart. The toolkit tells text changes and the
   emptiness of the selection late or not at all: the editor compares both around each key
   and mouse action and tells its component at once. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "platform/internal_api.h"

class BoxComponent;
class TextfieldComponent;

class ZOL_INTERNAL TextfieldTextEditor : public juce::TextEditor {
public:
    TextfieldTextEditor(BoxComponent *box, TextfieldComponent *field);
    bool keyPressed(const juce::KeyPress &key) override;
    void insertTextAtCaret(const juce::String &text) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void focusLost(FocusChangeType cause) override;
    int nesting() const { return nestingCount; }
    void resetNesting() { nestingCount = 0; }
    // Tells the component of a text change or a change of selection emptiness since last asked.
    void noteChanges();
    void forgetText() { lastText = getText(); }
    // Puts text in place of the whole text as one undo step of its own, not as keys.
    void replaceAllAsOneStep(const juce::String &text);

    // What a press reports to the box: the caret, the character at it (the last one when the
    // caret is at the end) and the letters and digits around it.
    struct CaretWord {
        int caret;
        juce::juce_wchar character;
        juce::String word;
    };
    static CaretWord caretWordAt(const juce::String &text, int caret);
    // The report of the last press in a text that was not empty.
    const std::optional<CaretWord> &getLastPress() const { return lastPress; }

private:
    bool routeKey(const juce::KeyPress &key);
    bool endOnKey(const juce::KeyPress &asPressed, bool plainReturn);
    BoxComponent *box;
    TextfieldComponent *field;
    int nestingCount = 0;
    bool selectionWasEmpty = true;
    juce::String lastText;
    std::optional<CaretWord> lastPress;
};
