// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal editor's content: the title across the top, the text editor filling the middle,
   the two buttons at the bottom right. */
#include "ui/widgets/modaleditorcomponent.h"

#include "zol_translation.h"

namespace {

constexpr int titleHeight = 22;
constexpr int buttonRow = 34;

}  // namespace

ModalEditorComponent::ModalEditorComponent(juce::Component *window, const juce::String &text,
                                           const juce::String &title, int32_t option)
    : window(window), title(title), option(option)
{
    editor.setMultiLine(true, true);
    editor.setReturnKeyStartsNewLine(true);
    editor.setTabKeyUsedAsCharacter(true);
    editor.setText(text, false);
    addAndMakeVisible(editor);
    cancel.setButtonText(juce::String::fromUTF8(str_tr("Cancel")));
    ok.setButtonText(juce::String::fromUTF8(str_tr("OK")));
    cancel.onClick = [this] { finish(0); };
    ok.onClick = [this] { finish(1); };
    addAndMakeVisible(cancel);
    addAndMakeVisible(ok);
}

void ModalEditorComponent::finish(int result)
{
    if (window && window->isCurrentlyModal(false)) window->exitModalState(result);
}

void ModalEditorComponent::paint(juce::Graphics &g)
{
    g.setColour(findColour(juce::TextEditor::textColourId));
    g.setFont(14.0f);
    g.drawText(title, getLocalBounds().removeFromTop(titleHeight).reduced(6, 0),
               juce::Justification::centredLeft, true);
}

void ModalEditorComponent::resized()
{
    juce::Rectangle<int> area = getLocalBounds();
    area.removeFromTop(titleHeight);
    juce::Rectangle<int> buttons = area.removeFromBottom(buttonRow).reduced(6);
    editor.setBounds(area.reduced(6, 0));
    ok.setBounds(buttons.removeFromRight(80));
    buttons.removeFromRight(6);
    cancel.setBounds(buttons.removeFromRight(80));
}
