// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/findbar.h"

// Lays out a search field and an optional extras area in one bar, placing both again whenever the
// bar is resized or the extras are switched.
FindComponent::FindComponent(int o) : options(o)
{
    setSize(400, barHeight);
    editor.setTextToShowWhenEmpty("Find", editor.findColour(juce::TextEditor::textColourId));
    addAndMakeVisible(editor);
    addChildComponent(extra);
}

void FindComponent::setExtraOptionsShown(bool shown)
{
    extra.setVisible(shown && options != 0);
    resized();
}

void FindComponent::selectAllAndFocus()
{
    editor.selectAll();
    editor.grabKeyboardFocus();
}

void FindComponent::paint(juce::Graphics &g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void FindComponent::resized()
{
    juce::Rectangle<int> area = getLocalBounds().reduced(4);
    // The extras take their third first: a bar 400 wide leaves 392 inside the margin, the extras
    // get 130, and the editor gets 260 of the remaining 262.
    if (extra.isVisible()) extra.setBounds(area.removeFromRight(area.getWidth() / 3));
    editor.setBounds(area.removeFromLeft(std::min(area.getWidth(), 260)));
}
