// SPDX-License-Identifier: GPL-3.0-or-later
/* The caret and the inert toolbar button of the interface's look-and-feel. The caret keeps
   the toolkit's blinking and showing, and narrows the bounds the toolkit gives it. */
#include "graphics/lookandfeel/ZolCaretComponent.h"

ZolCaretComponent::ZolCaretComponent(juce::Component *keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner)
{
}

void ZolCaretComponent::setCaretPosition(const juce::Rectangle<int> &characterArea)
{
    juce::CaretComponent::setCaretPosition(characterArea);
    setBounds(characterArea.withWidth(1));
}

DummyButton::DummyButton() : juce::Button("DummyToolbarMissingItemsButton")
{
    setWantsKeyboardFocus(false);
}
