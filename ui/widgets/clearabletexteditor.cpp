// SPDX-License-Identifier: GPL-3.0-or-later
/* The clearable text field: its colours go to the inner editor, whose own background stays
   transparent so the field's background shows. */
#include "ui/widgets/clearabletexteditor.h"

namespace {

// Keeps a single-line editor and a clear button in step. Most setters store their value and hand
// it to the inner editor, while the background is filled by paint(). The editor's change callback
// and the button's own click both lead to updateClearButton(), and setters that alter the layout
// call resized() again.
constexpr int iconSpace = 18;

}  // namespace

ClearableTextEditor::ClearableTextEditor(bool noFocusByItself)
    : backgroundColour(juce::Colours::white), textColour(juce::Colours::black),
      highlightColour(juce::Colours::lightblue), emptyTextColour(juce::Colours::grey)
{
    editor.setMultiLine(false);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    if (noFocusByItself) editor.setMouseClickGrabsKeyboardFocus(false);
    editor.addListener(this);
    addAndMakeVisible(editor);
    clearButton.setButtonText("x");
    clearButton.onClick = [this] {
        editor.clear();
        updateClearButton();
    };
    // Added hidden, because the field starts empty; updateClearButton() shows it later.
    addChildComponent(clearButton);
    setTextColour(textColour);
    setHighlightColour(highlightColour);
}

ClearableTextEditor::~ClearableTextEditor()
{
    editor.removeListener(this);
}

void ClearableTextEditor::setTextToShowWhenEmpty(const juce::String &text)
{
    emptyText = text;
    // The editor takes prompt and colour together, so both are kept and either setter can pass the
    // pair again.
    editor.setTextToShowWhenEmpty(emptyText, emptyTextColour);
}

void ClearableTextEditor::updateClearButton()
{
    clearButton.setVisible(clearButtonOn && !editor.isEmpty());
}

void ClearableTextEditor::setClearButtonOn(bool on)
{
    clearButtonOn = on;
    updateClearButton();
    // Space is reserved by clearButtonOn, not by visibility, so the text area keeps its width
    // while the button comes and goes.
    resized();
}

void ClearableTextEditor::setTextColour(juce::Colour colour)
{
    textColour = colour;
    editor.setColour(juce::TextEditor::textColourId, colour);
    // The colour id affects only text added later; this recolours what is already there.
    editor.applyColourToAllText(colour, true);
}

void ClearableTextEditor::setEmptyTextColour(juce::Colour colour)
{
    emptyTextColour = colour;
    editor.setTextToShowWhenEmpty(emptyText, emptyTextColour);
}

void ClearableTextEditor::setBackgroundColour(juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void ClearableTextEditor::setHighlightColour(juce::Colour colour)
{
    highlightColour = colour;
    editor.setColour(juce::TextEditor::highlightColourId, colour);
}

void ClearableTextEditor::setSearchIcon(bool show)
{
    searchIcon = show;
    resized();
}

void ClearableTextEditor::paint(juce::Graphics &g)
{
    g.fillAll(backgroundColour);
}

void ClearableTextEditor::resized()
{
    juce::Rectangle<int> area = getLocalBounds();
    if (searchIcon) area.removeFromLeft(iconSpace);
    // A square as wide as the field is high. A 200x20 field with the icon space gives the button x
    // 180 to 200 and leaves the editor x 18 to 180.
    if (clearButtonOn) clearButton.setBounds(area.removeFromRight(area.getHeight()));
    editor.setBounds(area);
}
