// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser (see FontPanelComponent.h): construction, the families, showing and
   publishing a font, colours and layout. */
#include "graphics/fonts/panel/FontPanelComponent.h"

#include <algorithm>
#include <cstdio>

#include "graphics/fonts/FontPanelColorProvider.h"
#include "graphics/fonts/jfont_internal.h"
#include "graphics/fonts/typefacefacts.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_translation.h"

namespace {
namespace FontPanelComponent_local {

// Lets the user pick a font through three lists, a text field and a slider, all of which lead to
// applyFont. That method compares the request with the current family, style and size, refreshes
// the controls of the parts that differ, and on request publishes the result to the application
// object. The three current values are the shared state: each handler fills in the parts the user
// did not touch from them. Colours come from a shared provider, which has to be up to date before
// applyColours runs.
const char *const offered_sizes[] = {"9",  "10", "11", "12", "13",  "14",  "18", "24",
                                     "36", "48", "64", "72", "96", "144", "288"};

// Whole numbers are written as sizeText writes them, so that the text of a current size, "12" for
// 12.0, can match an entry.
juce::StringArray sizes()
{
    juce::StringArray all;
    for (const char *size : offered_sizes) all.add(size);
    return all;
}

// An interface text in the active translation.
juce::String translated(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

// The display function for lists whose entries are shown just as they are stored.
juce::String identity(const juce::String &text)
{
    return text;
}

// The interface's default font, as the toolkit draws it, at height 14.
juce::Font panel_font()
{
    t_symbol *name = fontname_default();
    juce::String family, style;
    // An interface font that cannot be resolved, a missing name included, falls back to a family
    // the font layer supplies, so the panel has a family to draw with either way.
    if (!jfont_resolved_name(juce::String::fromUTF8(name ? name->s_name : ""), family, style))
        family = jfont_fallback_family();
    return juce::Font(family, "Regular", 14.0f);
}

t_object *application()
{
    return gensym("zol")->s_thing;
}

}  // namespace FontPanelComponent_local
}  // namespace

FontPanelComponent::FontPanelComponent()
    : familyHeader("Family", FontPanelComponent_local::translated("Family")),
      familiesList("Family"),
      styleHeader("Typeface", FontPanelComponent_local::translated("Typeface")),
      stylesList("Typeface"), sizeHeader("Size", FontPanelComponent_local::translated("Size")),
      sizesList("Size")
{
    using namespace FontPanelComponent_local;
    // The font and the families must be ready here, as the models built next are given both.
    panelFont = panel_font();
    collectFamilies();
    familiesModel = std::make_unique<StringArrayListBoxModel>(familiesList, allFamilies, panelFont,
                                                              &familyDisplayName);
    // Empty until a family is applied; applyFont then fills in that family's styles.
    stylesModel = std::make_unique<StringArrayListBoxModel>(stylesList, juce::StringArray(),
                                                            panelFont, &identity);
    sizesModel = std::make_unique<StringArrayListBoxModel>(sizesList, sizes(), panelFont,
                                                           &identity);
    for (StringArrayListBoxModel *model : {familiesModel.get(), stylesModel.get(),
                                           sizesModel.get()})
        model->addListener(this);
    for (juce::Label *header : {&familyHeader, &styleHeader, &sizeHeader})
        header->setFont(panelFont.boldened());
    applyColours();
    sizeField.setFont(panelFont);
    // One click starts editing, and leaving the field keeps the typed text instead of discarding
    // it.
    sizeField.setEditable(true, false, false);
    sizeField.setJustificationType(juce::Justification::centred);
    sizeField.setWantsKeyboardFocus(true);
    // The label does not own its look-and-feel, so the destructor has to take this pointer back
    // out.
    sizeField.setLookAndFeel(&FontPanelColorProvider::getInstance());
    sizeField.addListener(this);
    sizeSlider.addListener(this);
    for (juce::Component *c : std::initializer_list<juce::Component *>{
             &familyHeader, &familiesList, &styleHeader, &stylesList, &sizeHeader, &sizeField,
             &sizesList, &sizeSlider})
        addAndMakeVisible(c);
    // The arguments are minimum, maximum and preferred width. A negative value is a share of the
    // total: the families prefer half the width, but never less than 100 pixels.
    layout.setItemLayout(0, 100, 2000, -0.5);
    layout.setItemLayout(1, 50, 150, 150);
    layout.setItemLayout(2, 40, 100, 100);
    // Comes last because changing the size calls resized at once, which needs the column limits
    // above.
    setSize(400, 300);
}

// The models are declared before the lists in the class, so default destruction would destroy the
// lists first. Resetting the models by hand turns that order round, after this object has stopped
// listening to them.
FontPanelComponent::~FontPanelComponent()
{
    for (StringArrayListBoxModel *model : {familiesModel.get(), stylesModel.get(),
                                           sizesModel.get()})
        model->removeListener(this);
    sizeSlider.removeListener(this);
    sizeField.removeListener(this);
    sizeField.setLookAndFeel(nullptr);
    // The models let go of their lists while the lists are still there.
    familiesModel.reset();
    stylesModel.reset();
    sizesModel.reset();
}

// Rebuilds both arrays but does not hand them to the families model; that takes a setItems call.
// Whether a family is fixed-width is judged by its "Regular" face alone, and a family without
// facts for that face is left out of the fixed-width list.
void FontPanelComponent::collectFamilies()
{
    allFamilies = juce::Font::findAllTypefaceNames();
    fixedWidthFamilies.clear();
    for (const juce::String &family : allFamilies) {
        TypefaceFacts facts;
        if (typefacefacts_find(family, "Regular", &facts) && facts.fixedWidth)
            fixedWidthFamilies.add(family);
    }
}

juce::String FontPanelComponent::familyDisplayName(const juce::String &family)
{
    TypefaceFacts facts;
    return typefacefacts_find(family, "Regular", &facts) ? facts.family : family;
}

juce::String FontPanelComponent::styleDisplayName(const juce::String &family,
                                                  const juce::String &style)
{
    TypefaceFacts facts;
    return typefacefacts_find(family, style, &facts) ? facts.style : style;
}

juce::String FontPanelComponent::sizeText(float size)
{
    // Written as a negated comparison so that NaN gives empty text as well as zero and negative
    // sizes.
    if (!(size > 0.0f)) return {};
    char text[64];
    // One decimal, with a trailing ".0" cut: 12 goes through "12.0" to "12", and 12.54 gives
    // "12.5". The buffer has room for the largest float, which has 39 digits before the point.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(size));
    juce::String shown(text);
    return shown.endsWith(".0") ? shown.dropLastCharacters(2) : shown;
}

juce::Label &FontPanelComponent::getHeader(int column)
{
    // Any column other than 0 or 1 gives the size header.
    return column == 0 ? familyHeader : column == 1 ? styleHeader : sizeHeader;
}

void FontPanelComponent::setCurrentFont(const juce::String &family, const juce::String &style,
                                        float size, bool flag)
{
    // The list is switched before the font is applied, so that the family is selected among the
    // items that will stay on show.
    setFixedWidthOnly(flag);
    applyFont(family, style, size, false);
}

void FontPanelComponent::setFixedWidthOnly(bool flag)
{
    if (flag == fixedWidthOnly) return;
    fixedWidthOnly = flag;
    familiesModel->setItems(flag ? fixedWidthFamilies : allFamilies,
                            &FontPanelComponent_local::identity);
}

void FontPanelComponent::applyFont(const juce::String &family, const juce::String &style,
                                   float size, bool publish)
{
    if (family != currentFamily) {
        // The style list depends on the family, so it is refilled before a style is selected in
        // it. The lambda holds its own copy of the family name, because the model may call it
        // after this argument is gone.
        stylesModel->setItems(juce::Font::findAllTypefaceStyles(family),
                              [family](const juce::String &s) {
                                  return styleDisplayName(family, s);
                              });
        familiesModel->selectItem(family);
        // Needed even when the style stays the same, since the items it was selected among have
        // just been replaced.
        stylesModel->selectItem(style);
        currentFamily = family;
    }
    if (style != currentStyle) {
        currentStyle = style;
        stylesModel->selectItem(style);
    }
    if (size != currentSize) {
        // Slider and field are set without notification; otherwise their listeners would come back
        // into applyFont and publish a font that was only meant to be shown.
        sizeSlider.setValue(size, juce::dontSendNotification);
        const juce::String text = sizeText(size);
        sizeField.setText(text, juce::dontSendNotification);
        sizesModel->selectItem(text);
        // Keeps the requested size itself, not the text rounded to one decimal.
        currentSize = size;
    }
    t_object *app = FontPanelComponent_local::application();
    if (!publish || !app) return;
    // Name and size are both sent from the current values, so choosing only a size sends the name
    // again too.
    if (currentFamily.isNotEmpty()) {
        // "Regular" in any letter case is left out of the name: a family "Foo" is sent as "Foo",
        // and with style "Bold" as "Foo Bold".
        const juce::String name = currentStyle.equalsIgnoreCase("Regular")
                                      ? currentFamily
                                      : currentFamily + " " + currentStyle;
        object_attr_setsym(app, gensym("fontpanelfontname"), gensym(name.toRawUTF8()));
    }
    // Size 0 stands for no size and is not published.
    if (currentSize > 0.0f)
        object_attr_setfloat(app, gensym("fontpanelfontsize"), static_cast<double>(currentSize));
}

// Copies the provider's present colours into the controls without refreshing the provider. The
// text editor of the size field is not covered here, as it gets its colours in editorShown.
void FontPanelComponent::applyColours()
{
    const FontPanelColorProvider &colours = FontPanelColorProvider::getInstance();
    const juce::Colour text = colours.colour(FontPanelColorProvider::text);
    const juce::Colour stripe = colours.colour(FontPanelColorProvider::stripe);
    for (juce::Label *label : {&familyHeader, &styleHeader, &sizeHeader, &sizeField}) {
        label->setColour(juce::Label::textColourId, text);
        label->setColour(juce::Label::backgroundColourId, stripe);
    }
    sizeField.setColour(juce::Label::textWhenEditingColourId, text);
    for (FontPanelListBox *list : {&familiesList, &stylesList, &sizesList}) list->applyColours();
}

void FontPanelComponent::itemSelected(StringArrayListBoxModel *model, const juce::String &text)
{
    // The sender is recognised by its address; the two values it does not supply are taken from
    // the current state. Size entries are parsed, "18" becoming 18.0.
    if (model == familiesModel.get()) applyFont(text, currentStyle, currentSize, true);
    else if (model == stylesModel.get()) applyFont(currentFamily, text, currentSize, true);
    else if (model == sizesModel.get())
        applyFont(currentFamily, currentStyle, text.getFloatValue(), true);
}

void FontPanelComponent::sliderValueChanged(juce::Slider *slider)
{
    // Narrowed to float before the comparison: 12.3 as a double differs from 12.3 as a float, and
    // an unchanged size would then be published again.
    const auto value = static_cast<float>(slider->getValue());
    if (value != currentSize)
        applyFont(currentFamily, currentStyle, value, true);
}

void FontPanelComponent::labelTextChanged(juce::Label *label)
{
    // Text that does not start with a number parses as 0, which empties the field and leaves the
    // application's size as it was.
    applyFont(currentFamily, currentStyle, label->getText().getFloatValue(), true);
}

// The label makes a new editor each time editing starts, so the colours and the centring have to
// be set each time.
void FontPanelComponent::editorShown(juce::Label *, juce::TextEditor &editor)
{
    const FontPanelColorProvider &colours = FontPanelColorProvider::getInstance();
    const juce::Colour selection = colours.colour(FontPanelColorProvider::selection);
    const juce::Colour text = colours.colour(FontPanelColorProvider::text);
    editor.setColour(juce::TextEditor::highlightColourId, selection);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, selection);
    editor.setColour(juce::TextEditor::highlightedTextColourId, text);
    editor.setColour(juce::CaretComponent::caretColourId, text);
    editor.setJustification(juce::Justification::centred);
}

void FontPanelComponent::paint(juce::Graphics &g)
{
    g.fillAll(FontPanelColorProvider::getInstance().colour(FontPanelColorProvider::background));
}

void FontPanelComponent::resized()
{
    const int width = getWidth(), height = getHeight();
    juce::Component *columns[] = {&familiesList, &stylesList, &sizesList};
    // Works out the column widths within their limits; the loop below then places the columns
    // again from those widths.
    layout.layOutComponents(columns, 3, 0, headerHeight, width, height - headerHeight, false,
                            true);
    lastWidth = width;
    juce::Label *headers[] = {&familyHeader, &styleHeader, &sizeHeader};
    int x = 0;
    juce::Rectangle<int> sizesColumn;
    for (int i = 0; i < 3; ++i) {
        int w = layout.getItemCurrentAbsoluteSize(i);
        // The last column takes whatever is left: with 350 pixels used out of 500 it gets at least
        // 150, so no gap remains at the right edge.
        if (i == 2) w = std::max(w, width - x);
        const juce::Rectangle<int> column(x, headerHeight, w, std::max(0, height - headerHeight));
        columns[i]->setBounds(column);
        headers[i]->setBounds(x + 4, 0, w, headerHeight);
        if (i == 2) sizesColumn = column;
        x += w;
    }
    const int cx = sizesColumn.getX(), cy = sizesColumn.getY();
    const int cw = sizesColumn.getWidth(), ch = sizesColumn.getHeight();
    const int field = std::min(ch, static_cast<int>(fieldHeight));
    // For a column 100 wide and 274 high, the field takes the top 26, the list gets 60 by 248
    // below it, and the slider 20 by 228 inside the 40-pixel strip on the right, with a 10-pixel
    // margin. The limits at 0 keep a very small panel from producing negative sizes.
    const int rest = ch - field, slider = std::min(cw, 40);
    sizeField.setBounds(cx, cy, cw, field);
    // Replaces the full-column bounds the loop gave this list, making room for the field and the
    // slider.
    sizesList.setBounds(cx, cy + field, std::max(0, cw - slider), std::max(0, rest));
    sizeSlider.setBounds(cx + cw - slider + 10, cy + field + 10, std::max(0, slider - 20),
                         std::max(0, rest - 20));
}
