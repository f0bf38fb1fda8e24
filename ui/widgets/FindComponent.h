// SPDX-License-Identifier: GPL-3.0-or-later
/* The find bar that slides in at the top of a patcher window: a search field, "Select All",
   "Prev" and "Next" link buttons, a "Done" close button and two clickable result labels. It
   does no searching: every user action goes as a message to its target object (the view or
   the object that searches for it), which searches, counts and writes the result texts back.
   It also keeps an option word for the target's search (0xFFFF at first; the bar never changes
   it). Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "browser/widgets/ClearableTextEditor.h"
#include "browser/widgets/CloseButton.h"
#include "platform/internal_api.h"
#include "zol_object.h"

class FindComponent;

// A link-style text button with no behaviour of its own: its clicks only reach its listeners.
class ZOL_INTERNAL UnderlinedButton : public juce::HyperlinkButton {
public:
    explicit UnderlinedButton(const juce::String &text);
    void clicked() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UnderlinedButton)
};

// A result label: a press on it is the bar's to report.
class ZOL_INTERNAL FindComponentLabel : public juce::Label {
public:
    FindComponentLabel(const juce::String &name, const juce::String &text, FindComponent &bar);
    void mouseDown(const juce::MouseEvent &) override;
    // Height h, as wide as its text plus h + 6, keeping its place.
    void sizeFor(int h);

private:
    FindComponent &bar;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FindComponentLabel)
};

class ZOL_INTERNAL FindComponent : public juce::Component,
                                   private juce::TextEditor::Listener,
                                   private juce::Button::Listener,
                                   private ClearableTextEditorListener {
public:
    static constexpr int barHeight = 26;
    static constexpr int32_t defaultFindScope = 0xFFFF;

    explicit FindComponent(bool showSelectAll);
    ~FindComponent() override;

    // The object told of the user's actions; null: nobody is told. Not owned.
    void setTarget(t_object *object) { target = object; }
    t_object *getTarget() const { return target; }
    juce::String getSearchText();
    // Without a text-changed message.
    void setSearchText(const juce::String &text);
    // With focus set: selects the whole text and gives the field the keyboard focus.
    void selectSearchText(bool focus);
    // "Select All", "Prev" and "Next" together.
    void setButtonsEnabled(bool enabled);
    void setShowSelectAll(bool show);
    bool isSelectAllShown() const { return showSelectAll; }
    // Set without notification; the bar is laid out again.
    void setResultsText(const juce::String &text);
    void setSubpatcherResultsText(const juce::String &text);
    void setFindScope(int32_t value) { findScope = value; }
    int32_t getFindScope() const { return findScope; }
    // A press on one of the two labels: "findresults1clicked" or "findresults2clicked" is
    // called on the target with the label's left edge and bottom edge on the screen (doubles).
    void labelClicked(juce::Label *label);

    juce::TextEditor &getEditor() { return searchField.getEditor(); }
    ClearableTextEditor &getSearchField() { return searchField; }
    juce::Button &getSelectAllButton() { return selectAllButton; }
    juce::Button &getPrevButton() { return prevButton; }
    juce::Button &getNextButton() { return nextButton; }
    juce::Button &getDoneButton() { return doneButton; }
    juce::Label &getResultsLabel() { return resultsLabel; }
    juce::Label &getSubpatcherResultsLabel() { return subpatcherResultsLabel; }

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void textEditorFocusLost(juce::TextEditor &) override {}
    void buttonClicked(juce::Button *button) override;
    void send(const char *message);

    t_object *target = nullptr;
    int32_t findScope = defaultFindScope;
    bool showSelectAll;
    // Members go in the reverse order: the labels first, the search field last.
    ClearableTextEditor searchField;
    UnderlinedButton selectAllButton, prevButton, nextButton;
    CloseButton doneButton;
    FindComponentLabel resultsLabel, subpatcherResultsLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FindComponent)
};
