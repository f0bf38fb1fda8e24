// SPDX-License-Identifier: GPL-3.0-or-later
/* The editor's holder and its marks (see JedCodeAnnotationComponent.h). */
#include "ui/widgets/code/JedCodeAnnotationComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "ui/windows/keys/commandmanager.h"

namespace {
namespace jedannotation_local {

// Turns error records into marks and keeps them lined up with the editor's text. A
// JedCodeAnnotation copies its record's fields through these two helpers, where an absent or
// unreadable field gives empty text or the caller's default. It adds its three components to the
// editor itself, and place() then works out their bounds and visibility. That method runs again
// after a scroll, a font change, a resize of the holder or a click on the gutter button, which
// keeps the flag for whether the band shows.
juce::String text_of(t_dictionary *record, const char *key)
{
    const char *text = nullptr;
    if (!record || !dictionary_hasentry(record, gensym(key))) return {};
    if (dictionary_getstring(record, gensym(key), &text) != ZOL_ERR_NONE || !text) return {};
    return juce::String::fromUTF8(text);
}

t_atom_long number_of(t_dictionary *record, const char *key, t_atom_long otherwise)
{
    t_atom_long value = otherwise;
    if (!record || !dictionary_hasentry(record, gensym(key))) return otherwise;
    return dictionary_getlong(record, gensym(key), &value) == ZOL_ERR_NONE ? value : otherwise;
}

}  // namespace jedannotation_local
}  // namespace

JedCodeAnnotationLineComponent::JedCodeAnnotationLineComponent(JedCodeAnnotation &owner)
    : annotation(owner)
{
    // Clicks pass through the band to the editor, so the text beneath it can still be reached.
    setInterceptsMouseClicks(false, false);
}

void JedCodeAnnotationLineComponent::paint(juce::Graphics &g)
{
    const juce::Colour mark = annotation.getColour();
    // Faint enough for the code under the band to stay readable; the one-pixel line along the
    // bottom has the full colour.
    g.setColour(mark.withMultipliedAlpha(0.3f));
    g.fillRect(getLocalBounds());
    g.setColour(mark);
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
    g.setFont(juce::Font(static_cast<float>(std::max(8, getHeight() - 3))));
    // Clear of the description's button at the right end.
    const int right = 4 + (annotation.getDescription().isNotEmpty() ? getHeight() : 0);
    // With a description and a row height of 18, 22 pixels are kept free at the right, so the
    // message ends 4 pixels before the 18-pixel button.
    g.drawText(annotation.getMessage(), getLocalBounds().withTrimmedLeft(4).withTrimmedRight(right),
               juce::Justification::centredRight, true);
}

JedCodeAnnotationButtonComponent::JedCodeAnnotationButtonComponent(JedCodeAnnotation &owner)
    : annotation(owner)
{
    // An opaque component must cover its whole area, which the fillAll() in paint() does.
    setOpaque(true);
}

void JedCodeAnnotationButtonComponent::paint(juce::Graphics &g)
{
    const juce::Colour mark = annotation.getColour();
    g.fillAll(lineShown ? mark : mark.withMultipliedBrightness(0.5f));
}

void JedCodeAnnotationButtonComponent::mouseDown(const juce::MouseEvent &e)
{
    if (!getLocalBounds().contains(e.getPosition())) return;
    lineShown = !lineShown;
    // place() reads the flag through showsLine(), so it has to be flipped first.
    annotation.place();
    repaint();
}

JedCodeAnnotationLineButtonComponent::JedCodeAnnotationLineButtonComponent(
    JedCodeAnnotation &owner)
    : annotation(owner)
{
    setOpaque(true);
}

void JedCodeAnnotationLineButtonComponent::paint(juce::Graphics &g)
{
    g.fillAll(annotation.getColour());
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(static_cast<float>(std::max(8, getHeight() - 3)), juce::Font::bold));
    g.drawText("?", getLocalBounds(), juce::Justification::centred, false);
}

JedCodeAnnotation::JedCodeAnnotation(JedCodeEditorComponent &owner, t_dictionary *record)
    : editor(owner), lineComponent(*this), buttonComponent(*this), lineButtonComponent(*this)
{
    using namespace jedannotation_local;
    t_symbol *type = nullptr;
    // A missing record or type leaves this false, so the mark counts as an error.
    warning = record && dictionary_getsym(record, gensym("type"), &type) == ZOL_ERR_NONE &&
              type == gensym("warning");
    line = static_cast<int>(std::clamp<t_atom_long>(number_of(record, "line", 1), -1, 1 << 30));
    column = static_cast<int>(std::clamp<t_atom_long>(number_of(record, "col", -1), -1, 1 << 30));
    message = text_of(record, "msg");
    description = text_of(record, "description");
    lineButtonComponent.setTooltip(description);
    editor.addJedListener(this);
    // Added hidden, leaving place() to decide what shows. The editor is only their parent; the
    // components are members of this mark.
    for (juce::Component *c : parts()) editor.addChildComponent(c);
    place();
}

JedCodeAnnotation::~JedCodeAnnotation()
{
    editor.removeJedListener(this);
    for (juce::Component *c : parts()) editor.removeChildComponent(c);
}

juce::Colour JedCodeAnnotation::getColour() const
{
    return jcolor_themecolour(warning ? "jed_annotation_warning" : "jed_annotation_error",
                              juce::Colour());
}

// The message goes on the text row just below its line, the mark beside it in the gutter;
// both hide while that line is scrolled away or lies past the text's end.
void JedCodeAnnotation::place()
{
    const int first = editor.getFirstLineOnScreen();
    const int last = std::min(first + editor.getNumLinesOnScreen() + 1,
                              editor.getDocument().getNumLines());
    const bool onScreen = first + 1 <= line && line <= last;
    if (!onScreen) {
        for (juce::Component *c : parts()) c->setVisible(false);
        return;
    }
    const int height = editor.getLineHeight();
    // Column 0's place, with the gutter and the sideways scroll taken in.
    const juce::CodeDocument::Position start(editor.getDocument(), line - 1, 0);
    const int left = editor.getCharacterBounds(start).getX();
    const int top = height * (line - first);
    const int width = std::max(0, editor.getWidth() - left);
    lineComponent.setBounds(left, top, width, height);
    // A band that was switched off stays off when its line scrolls back into view.
    lineComponent.setVisible(buttonComponent.showsLine());
    buttonComponent.setBounds(4, top, height, height);
    buttonComponent.setVisible(true);
    // A square at the band's right end, narrowed when the band is: a band 10 wide with rows of 18
    // gives a button 10 wide at the band's left edge.
    lineButtonComponent.setBounds(left + std::max(0, width - height), top, std::min(width, height),
                                  height);
    lineButtonComponent.setVisible(lineComponent.isVisible() && description.isNotEmpty());
    for (juce::Component *c : parts()) c->repaint();
}

JedCodeAnnotationComponent::JedCodeAnnotationComponent(juce::CodeDocument &document,
                                                       juce::CodeTokeniser *tokeniser)
    : editor(document, tokeniser)
{
    addAndMakeVisible(editor);
    editor.setCommandManager(&application_commandmanager());
    editor.addJedListener(this);
}

JedCodeAnnotationComponent::~JedCodeAnnotationComponent()
{
    // Each mark's destructor unregisters from the editor and removes its components from it, so
    // the marks must go while the editor exists.
    annotations.clear();
    editor.removeJedListener(this);
}

void JedCodeAnnotationComponent::addError(t_dictionary *record)
{
    annotations.push_back(std::make_unique<JedCodeAnnotation>(editor, record));
}

void JedCodeAnnotationComponent::clearErrors()
{
    annotations.clear();
}

void JedCodeAnnotationComponent::resized()
{
    // The editor's bounds come first, because place() reads its width and its number of visible
    // lines.
    editor.setBounds(getLocalBounds());
    placeAll();
}

void JedCodeAnnotationComponent::placeAll()
{
    for (const std::unique_ptr<JedCodeAnnotation> &a : annotations) a->place();
}
