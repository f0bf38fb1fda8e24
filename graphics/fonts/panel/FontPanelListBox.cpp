// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser's list (see FontPanelListBox.h). */
#include "graphics/fonts/panel/FontPanelListBox.h"

#include "graphics/fonts/FontPanelColorProvider.h"
#include "graphics/fonts/panel/StringArrayListBoxModel.h"

namespace {
namespace FontPanelListBox_local {

// Turns key presses into a selection and focus changes into an outline colour. keyPressed gathers
// printable characters in typed, asks the StringArrayListBoxModel for the row and selects it,
// which reaches the model's listeners through selectedRowsChanged; both focus callbacks end in
// applyColours.
constexpr juce::int64 typing_pause_ms = 1000;

}  // namespace FontPanelListBox_local
}  // namespace

FontPanelListBox::FontPanelListBox(const juce::String &name)
    : juce::ListBox(name), clock(&juce::Time::currentTimeMillis)
{
    setOutlineThickness(2);
    applyColours();
}

FontPanelListBox::~FontPanelListBox() = default;

void FontPanelListBox::applyColours()
{
    const FontPanelColorProvider &colours = FontPanelColorProvider::getInstance();
    const juce::Colour background = colours.colour(FontPanelColorProvider::background);
    setColour(juce::ListBox::backgroundColourId, background);
    setColour(juce::ListBox::outlineColourId,
              hasKeyboardFocus(false) ? colours.colour(FontPanelColorProvider::selection)
                                      : background);
    repaint();
}

void FontPanelListBox::setClock(Clock newClock)
{
    // An empty std::function would throw when keyPressed calls it, so null brings back the system
    // clock.
    clock = newClock ? std::move(newClock) : Clock(&juce::Time::currentTimeMillis);
}

bool FontPanelListBox::keyPressed(const juce::KeyPress &key)
{
    const juce::int64 now = clock();
    // The limit itself still counts as typing on: a key 1000 ms after the last extends typed, one
    // after 1001 ms starts it afresh.
    if (now - lastKeyTime > FontPanelListBox_local::typing_pause_ms) typed.clear();
    // Set before the printable test, so an arrow key between two letters also keeps typed alive.
    lastKeyTime = now;
    const juce::juce_wchar c = key.getTextCharacter();
    if (!juce::CharacterFunctions::isPrintable(c)) return juce::ListBox::keyPressed(key);
    auto *model = dynamic_cast<StringArrayListBoxModel *>(getModel());
    // A printable key is consumed even when there is no model to look it up.
    if (!model) return true;
    typed << juce::String::charToString(c);
    const int row = model->findRowForPrefix(typed);
    if (row >= 0) selectRow(row);
    return true;
}

void FontPanelListBox::focusGained(FocusChangeType cause)
{
    juce::ListBox::focusGained(cause);
    applyColours();
}

void FontPanelListBox::focusLost(FocusChangeType cause)
{
    juce::ListBox::focusLost(cause);
    applyColours();
}
