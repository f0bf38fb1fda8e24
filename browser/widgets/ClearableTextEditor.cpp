// SPDX-License-Identifier: GPL-3.0-or-later
/* The clearable text field. */
#include "browser/widgets/ClearableTextEditor.h"

ClearableTextEditor::InnerEditor::InnerEditor(bool noFocusByItself) : clickOnly(noFocusByItself)
{
    if (clickOnly) setWantsKeyboardFocus(false);
}

void ClearableTextEditor::InnerEditor::mouseDown(const juce::MouseEvent &e)
{
    if (clickOnly && !hasKeyboardFocus(false)) {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
    juce::TextEditor::mouseDown(e);
}

void ClearableTextEditor::InnerEditor::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    if (clickOnly) setWantsKeyboardFocus(false);
}

ClearableTextEditor::ClearableTextEditor(bool noFocusByItself) : editor(noFocusByItself)
{
    editor.setMultiLine(false);
    editor.setReturnKeyStartsNewLine(false);
    for (int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                   juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        editor.setColour(id, juce::Colours::transparentBlack);
    editor.setIndents(2, 3);
    editor.addListener(this);
    addAndMakeVisible(editor);
    clearButton.setButtonText(juce::CharPointer_UTF8("\xc3\x97"));  // a multiplication sign
    clearButton.setWantsKeyboardFocus(false);
    clearButton.addListener(this);
    addChildComponent(clearButton);
}

ClearableTextEditor::~ClearableTextEditor()
{
    editor.removeListener(this);
    clearButton.removeListener(this);
}

void ClearableTextEditor::setTextToShowWhenEmpty(const juce::String &text)
{
    emptyText = text;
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
    resized();
}

void ClearableTextEditor::setTextColour(juce::Colour colour)
{
    textColour = colour;
    editor.setColour(juce::TextEditor::textColourId, colour);
    editor.applyColourToAllText(colour, true);
    clearButton.setColour(juce::TextButton::textColourOffId, colour);
}

void ClearableTextEditor::setEmptyTextColour(juce::Colour colour)
{
    emptyTextColour = colour;
    editor.setTextToShowWhenEmpty(emptyText, colour);
}

void ClearableTextEditor::setHighlightColour(juce::Colour colour)
{
    highlightColour = colour;
    editor.setColour(juce::TextEditor::highlightColourId, colour);
}

void ClearableTextEditor::setBackgroundColour(juce::Colour colour)
{
    backgroundColour = colour;
    clearButton.setColour(juce::TextButton::buttonColourId, colour);
    repaint();
}

void ClearableTextEditor::setSearchIcon(bool on)
{
    searchIcon = on;
    resized();
    repaint();
}

void ClearableTextEditor::textEditorTextChanged(juce::TextEditor &)
{
    updateClearButton();
    listeners.call([this](ClearableTextEditorListener &l) { l.clearableTextChanged(*this); });
}

void ClearableTextEditor::buttonClicked(juce::Button *)
{
    juce::Component::SafePointer<ClearableTextEditor> self(this);
    editor.setText({}, true);
    if (!self) return;
    updateClearButton();
    listeners.call([this](ClearableTextEditorListener &l) { l.clearButtonClicked(*this); });
}

void ClearableTextEditor::paint(juce::Graphics &g)
{
    g.setColour(backgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    if (!searchIcon) return;
    // A magnifying glass in the icon space.
    const float cy = getHeight() / 2.0f;
    g.setColour(emptyTextColour);
    g.drawEllipse(5.0f, cy - 5.0f, 8.0f, 8.0f, 1.5f);
    g.drawLine(11.5f, cy + 1.5f, 15.0f, cy + 5.0f, 1.5f);
}

void ClearableTextEditor::resized()
{
    juce::Rectangle<int> area = getLocalBounds();
    if (searchIcon) area.removeFromLeft(iconSpace);
    if (clearButtonOn) clearButton.setBounds(area.removeFromRight(getHeight()).reduced(3));
    editor.setBounds(area);
}
