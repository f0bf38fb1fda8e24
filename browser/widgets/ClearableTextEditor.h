// SPDX-License-Identifier: GPL-3.0-or-later
/* A one-line text field in a rounded box: an optional magnifier in an 18-pixel strip at the
   left and, once enabled, a round clear button in an 18-pixel strip at the right, drawn while
   there is text. The component paints the box, the icon and the button; the inner editor
   draws the text. Made unfocused, the inner editor takes the keyboard focus only when clicked.
   Listeners are told of text changes and of the clear button emptying the field. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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
                                         private juce::TextEditor::Listener {
public:
    static constexpr int iconSpace = 18;

    explicit ClearableTextEditor(bool unfocused = false);
    ~ClearableTextEditor() override;

    juce::TextEditor &getTextEditor() { return *editor; }
    juce::TextEditor &getEditor() { return *editor; }
    // Not owned; a listener goes before the field or removes itself.
    void addClearableListener(ClearableTextEditorListener *listener) { listeners.add(listener); }
    void removeClearableListener(ClearableTextEditorListener *listener)
    {
        listeners.remove(listener);
    }

    void setTextToShowWhenEmpty(const juce::String &text);
    const juce::String &getTextToShowWhenEmpty() const { return emptyText; }
    // Enables the clear button and notes whether there is text now.
    void updateClearButton();
    bool isClearButtonEnabled() const { return clearButtonEnabled; }
    // Enabled and text present: the button is drawn and a click on it clears.
    bool isClearButtonShowing() const { return clearButtonEnabled && hasText; }
    // Where a press and release clear the text, in this component's coordinates.
    juce::Rectangle<int> getClearButtonArea() const;
    void setShowSearchIcon(bool on);
    bool isShowingSearchIcon() const { return searchIcon; }
    void setBackgroundColour(juce::Colour colour);
    void setIconColour(juce::Colour colour);
    void setHighlightColour(juce::Colour colour);
    void setEmptyTextColour(juce::Colour colour);
    void setTextColour(juce::Colour colour);
    juce::Colour getBackgroundColour() const { return backgroundColour; }
    juce::Colour getIconColour() const { return iconColour; }
    juce::Colour getHighlightColour() const { return highlightColour; }
    juce::Colour getEmptyTextColour() const { return emptyTextColour; }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor &) override {}
    void textEditorFocusLost(juce::TextEditor &) override {}

    std::unique_ptr<juce::TextEditor> editor;
    juce::String emptyText;
    juce::Colour backgroundColour{0xffffffffu};
    juce::Colour iconColour{0u};
    juce::Colour highlightColour;
    juce::Colour emptyTextColour;
    bool searchIcon = false;
    bool clearButtonEnabled = false;
    bool hasText = false;
    bool pressedOnClear = false;
    juce::ListenerList<ClearableTextEditorListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClearableTextEditor)
};
