// SPDX-License-Identifier: GPL-3.0-or-later
/* The editor's holder and its marks (see JedCodeAnnotationComponent.h). */
#include "ui/widgets/code/JedCodeAnnotationComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"

namespace {
namespace jedannotation_local {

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
    setInterceptsMouseClicks(false, false);
}

void JedCodeAnnotationLineComponent::paint(juce::Graphics &g)
{
    const juce::Colour mark = jcolor_themecolour(
        annotation.isWarning() ? "jed_annotation_warning" : "jed_annotation_error",
        juce::Colour());
    g.setColour(mark.withMultipliedAlpha(0.3f));
    g.fillRect(getLocalBounds());
    g.setColour(mark);
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
    g.setFont(juce::Font(static_cast<float>(std::max(8, getHeight() - 3))));
    g.drawText(annotation.getMessage(), getLocalBounds().reduced(4, 0),
               juce::Justification::centredRight, true);
}

JedCodeAnnotation::JedCodeAnnotation(JedCodeEditorComponent &owner, t_dictionary *record)
    : editor(owner), lineComponent(*this)
{
    using namespace jedannotation_local;
    t_symbol *type = nullptr;
    warning = record && dictionary_getsym(record, gensym("type"), &type) == ZOL_ERR_NONE &&
              type == gensym("warning");
    line = static_cast<int>(std::clamp<t_atom_long>(number_of(record, "line", 1), -1, 1 << 30));
    column = static_cast<int>(std::clamp<t_atom_long>(number_of(record, "col", -1), -1, 1 << 30));
    message = text_of(record, "msg");
    description = text_of(record, "description");
    editor.addJedListener(this);
    editor.addChildComponent(lineComponent);
    place();
}

JedCodeAnnotation::~JedCodeAnnotation()
{
    editor.removeJedListener(this);
    editor.removeChildComponent(&lineComponent);
}

void JedCodeAnnotation::place()
{
    const int row = line - 1 - editor.getFirstLineOnScreen();
    const int height = editor.getLineHeight();
    const juce::CodeDocument::Position start(editor.getDocument(), std::max(0, line - 1), 0);
    const int left = std::max(0, editor.getCharacterBounds(start).getX());
    const int top = row * height;
    lineComponent.setBounds(left, top, std::max(0, editor.getWidth() - left - 14), height);
    lineComponent.setVisible(row >= 0 && top < editor.getHeight());
}

JedCodeAnnotationComponent::JedCodeAnnotationComponent(juce::CodeDocument &document,
                                                       juce::CodeTokeniser *tokeniser)
    : editor(document, tokeniser)
{
    addAndMakeVisible(editor);
    editor.addJedListener(this);
}

JedCodeAnnotationComponent::~JedCodeAnnotationComponent()
{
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
    editor.setBounds(getLocalBounds());
    placeAll();
}

void JedCodeAnnotationComponent::placeAll()
{
    for (const std::unique_ptr<JedCodeAnnotation> &a : annotations) a->place();
}
