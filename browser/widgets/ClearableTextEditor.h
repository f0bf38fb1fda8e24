// SPDX-License-Identifier: GPL-3.0-or-later
/* A one-line text field with a clear button at its right end, shown while there is text, and
   an optional search icon in an 18-pixel space at its left. It paints its own background; the
   inner editor draws the text. Made with noFocusByItself, the inner editor takes the keyboard
   focus only when clicked, never from focus traversal. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ClearableTextEditor;

// Told of a field's changes: its text changed (by typing or by the clear button), and the
// clear button emptied it. Both do nothing unless overridden.
class ZOL_INTERNAL ClearableTextEditorListener {
public:
    virtual ~ClearableTextEditorListener() = default;
    virtual void clearableTextChanged(ClearableTextEditor &) {}
    virtual void clearButtonClicked(ClearableTextEditor &) {}
};

class ZOL_INTERNAL ClearableTextEditor : public juce::Component,
                                         private juce::TextEditor::Listener,
                                         private juce::Button::Listener {
public:
    static constexpr int iconSpace = 18;

    explicit ClearableTextEditor(bool noFocusByItself = false);
    ~ClearableTextEditor() override;

    juce::TextEditor &getEditor() { return editor; }
    // Not owned; a listener goes before the field or removes itself.
    void addClearableListener(ClearableTextEditorListener *listener) { listeners.add(listener); }
    void removeClearableListener(ClearableTextEditorListener *listener)
    {
        listeners.remove(listener);
    }
    juce::Button &getClearButton() { return clearButton; }

    void setTextToShowWhenEmpty(const juce::String &text);
    const juce::String &getTextToShowWhenEmpty() const { return emptyText; }
    // The clear button shows while it is on and the inner editor holds text.
    void updateClearButton();
    void setClearButtonOn(bool on);
    bool isClearButtonOn() const { return clearButtonOn; }
    void setTextColour(juce::Colour colour);
    void setEmptyTextColour(juce::Colour colour);
    void setHighlightColour(juce::Colour colour);
    void setBackgroundColour(juce::Colour colour);
    void setSearchIcon(bool on);
    bool hasSearchIcon() const { return searchIcon; }

    juce::Colour backgroundColour, textColour, highlightColour, emptyTextColour;

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    class InnerEditor : public juce::TextEditor {
    public:
        explicit InnerEditor(bool noFocusByItself);
        void mouseDown(const juce::MouseEvent &e) override;
        void focusLost(FocusChangeType cause) override;

    private:
        bool clickOnly;
    };

    void textEditorTextChanged(juce::TextEditor &) override;
    void buttonClicked(juce::Button *) override;

    InnerEditor editor;
    juce::TextButton clearButton;
    juce::String emptyText;
    bool searchIcon = false;
    bool clearButtonOn = true;
    juce::ListenerList<ClearableTextEditorListener> listeners;
};
