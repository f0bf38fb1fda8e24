// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal editor's content: its children, colours from the theme, layout and keys. Return
   and Escape click the buttons through the buttons' own click message, so the button flashes
   and the result comes as from a mouse click. */
#include "ui/widgets/modaleditorcomponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "zol_patcher.h"
#include "zol_translation.h"

namespace {

juce::String tr(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

// A colour of the theme; the toolkit's own where the theme has none, so nothing is invisible.
juce::Colour theme(const char *name, juce::Colour otherwise)
{
    return jcolor_themecolour(name, otherwise);
}

// The interface's default typeface; the toolkit's sans serif before the views chose one.
juce::String interface_typeface()
{
    t_symbol *name = systemfontsym();
    return name && *name->s_name ? juce::String::fromUTF8(name->s_name)
                                 : juce::Font::getDefaultSansSerifFontName();
}

}  // namespace

ModalEditorComponent::ModalEditorComponent(juce::Component *window, const juce::String &text,
                                           const juce::String &title, int32_t option)
    : window(window), title(title), option(option), ok(tr("OK")), cancel(tr("Cancel"))
{
    addAndMakeVisible(editor);
    editor.setFont(juce::Font(interface_typeface(), "Regular", 14.0f));
    const juce::Colour ink = theme("jed_defaulttext", juce::Colours::black);
    editor.setColour(juce::TextEditor::backgroundColourId,
                     theme("jed_background", juce::Colours::white));
    editor.setColour(juce::TextEditor::textColourId, ink);
    editor.setColour(juce::TextEditor::highlightedTextColourId, ink);
    editor.setColour(juce::TextEditor::highlightColourId,
                     theme("jed_hilite", juce::Colours::lightsteelblue));
    setColour(juce::CaretComponent::caretColourId, ink);  // the caret looks up its parents
    editor.setMultiLine(true, true);
    editor.setScrollbarsShown(true);
    // No change message: the toolkit's would arrive after the first keys typed and put the
    // first text back over them.
    editor.setText(text, false);
    editor.setReturnKeyStartsNewLine(option == 0);
    editor.setBorder(juce::BorderSize<int>(1));
    editor.addListener(this);
    for (juce::TextButton *button : {&ok, &cancel}) {
        addAndMakeVisible(button);
        button->addListener(this);
    }
    caption.setText(title, juce::dontSendNotification);
    caption.setColour(juce::Label::textColourId,
                      theme("toolbar_enabled_off", juce::Colours::darkgrey));
    addAndMakeVisible(caption);
}

ModalEditorComponent::~ModalEditorComponent()
{
    editor.removeListener(this);
    ok.removeListener(this);
    cancel.removeListener(this);
}

void ModalEditorComponent::paint(juce::Graphics &g)
{
    g.fillAll(theme("projectwindow_background", juce::Colours::lightgrey));
}

void ModalEditorComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    editor.setBounds(21, 44, w - 43, h - 91);
    ok.setBounds(w - 74, h - 36, 51, 18);
    cancel.setBounds(w - 133, h - 36, 51, 18);
    const int textWidth = int(std::ceil(caption.getFont().getStringWidthFloat(title)));
    caption.setBounds(21, 17, textWidth + 7, 18);
}

void ModalEditorComponent::buttonClicked(juce::Button *button)
{
    if (!window || !window->isCurrentlyModal(false)) return;
    if (button->getName() == tr("OK")) window->exitModalState(1);
    else if (button->getName() == tr("Cancel")) window->exitModalState(0);
}

void ModalEditorComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    ok.triggerClick();
}

void ModalEditorComponent::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    cancel.triggerClick();
}

void ModalEditorComponent::mouseDown(const juce::MouseEvent &)
{
    if (window) windowAtPress = window->getPosition();
}

void ModalEditorComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (window) window->setTopLeftPosition(windowAtPress + e.getOffsetFromDragStart());
}
