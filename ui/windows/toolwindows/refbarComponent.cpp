// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/toolwindows/refbarComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// The list box passes sections around as untyped pointers; they are the ones "getSection" gave it,
// so the cast only restores their type.
t_refbar_section *as_section(void *s)
{
    return static_cast<t_refbar_section *>(s);
}

// A row of the bar: the name in the window's text colour, the title after " - " in the softer
// post text colour, both in the row's font, beside the icon's room.
void paint_refbar_row(juce::Graphics &g, int width, int height, juce::Colour fill,
                      const juce::String &main, juce::Colour mainColour,
                      const juce::String &secondary, juce::Colour secondaryColour,
                      const juce::Font &font)
{
    g.fillAll(fill);
    constexpr int iconLeft = 4, iconSize = 14;
    // The text starts at pixel 22: 4 before the icon, 14 for it and 4 after.
    const int x = iconLeft + iconSize + 4;
    g.setFont(font);
    g.setColour(mainColour);
    // The name gets its own width plus one pixel, but no more than the row has left: in a row 200
    // wide, a name of 60 takes 61 and the title starts at 83. In a row narrower than 22 the result
    // is negative, which the drawing calls raise to 0.
    const int mainWidth = std::min(width - x, font.getStringWidth(main) + 1);
    g.drawText(main, x, 0, std::max(0, mainWidth), height, juce::Justification::centredLeft, true);
    if (secondary.isEmpty()) return;
    g.setColour(secondaryColour);
    const int sx = x + mainWidth;
    g.drawText(" - " + secondary, sx, 0, std::max(0, width - sx), height,
               juce::Justification::centredLeft, true);
}

}  // namespace

int refbar::getNumSections()
{
    int32_t count = 0;
    t_refbar_section *sections = nullptr;
    if (refbarObject) object_method(refbarObject, gensym("getsections"), &count, &sections);
    // Without a section array the count is not trusted and 0 is returned, as when there is no
    // object.
    return sections ? count : 0;
}

// Asks the object afresh and returns a pointer into its array, not a copy. An index outside the
// array gives null, which the methods below accept as a section.
void *refbar::getSection(int index)
{
    int32_t count = 0;
    t_refbar_section *sections = nullptr;
    if (refbarObject) object_method(refbarObject, gensym("getsections"), &count, &sections);
    return sections && index >= 0 && index < count ? sections + index : nullptr;
}

bool refbar::isSectionOpen(void *s)
{
    return s && as_section(s)->open;
}

// The state lives in the object's own record, not in this model, so "isSectionOpen" reads back
// what is written here.
void refbar::setSectionOpen(void *s, bool open)
{
    if (s) as_section(s)->open = open ? 1 : 0;
}

bool refbar::isSectionShowingAll(void *s)
{
    return s && as_section(s)->showall;
}

void refbar::setSectionShowingAll(void *s, bool all)
{
    if (s) as_section(s)->showall = all ? 1 : 0;
}

// Takes the object's count as it is. It has to equal the number of entries with flags other than
// 0, as "entryAt" finds no row beyond those.
int refbar::getNumRowsInSection(void *s)
{
    return s ? as_section(s)->visiblecount : 0;
}

juce::String refbar::getSectionHeaderText(void *s)
{
    return s && as_section(s)->title ? juce::String::fromUTF8(as_section(s)->title->s_name)
                                     : juce::String();
}

juce::Font refbar::getHeaderFont(void *)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold);
}

// Walks the linked list and counts only shown entries: with flags 1, 0, 1, n = 1 gives the third
// entry. A negative n or one past the last shown entry gives null.
t_refbar_entry *refbar::entryAt(const t_refbar_section *section, int n)
{
    if (!section || n < 0) return nullptr;
    for (t_refbar_entry *e = section->entries; e; e = e->next) {
        if (!e->flags) continue;
        if (n-- == 0) return e;
    }
    return nullptr;
}

RefbarEntryTexts refbar::getEntryTexts(void *s, int n)
{
    RefbarEntryTexts texts{{}, {}, nullptr};
    const t_refbar_entry *e = entryAt(as_section(s), n);
    if (!e) return texts;
    auto text = [](t_symbol *sym) { return juce::String::fromUTF8(sym->s_name); };
    t_symbol *kind = e->kind;
    // For these kinds the title is the row's main text, with the display name and then the name as
    // fallbacks, and there is no second text. Other kinds lead with the display name or the name
    // and put the title second.
    if (kind == gensym("vignette") || kind == gensym("tutorial") || kind == gensym("topic")) {
        texts.main = text(e->title ? e->title : e->displayname ? e->displayname : e->name);
    } else {
        texts.main = text(e->displayname ? e->displayname : e->name);
        if (e->title) texts.secondary = text(e->title);
    }
    // Both patcher variants share the icon kind of a plain patcher.
    if (kind == gensym("pfft_patcher") || kind == gensym("poly_patcher")) kind = gensym("patcher");
    texts.iconKind = kind;
    return texts;
}

void refbar::rowDoubleClicked(void *s, int n, const juce::MouseEvent &)
{
    t_refbar_entry *e = entryAt(as_section(s), n);
    if (!e || !refbarObject) return;
    // Only the "box" action opens anything; an entry with another action ignores the double click.
    t_symbol *action = e->action ? e->action : gensym("box");
    if (action == gensym("box")) object_method(refbarObject, gensym("linkopen"), e);
}

void refbar::rowSelected(void *s, int n)
{
    const t_refbar_entry *e = entryAt(as_section(s), n);
    if (!e || !refbarObject) return;
    // The selection is kept in the object twice: the bare name, and the section's id with the
    // name, which also tells in which section the entry was chosen.
    object_attr_setsym(refbarObject, gensym("selectedname"), e->name);
    t_symbol *item[2] = {as_section(s)->id, e->name};
    object_attr_setsym_array(refbarObject, gensym("selecteditem"), 2, item);
}

// Rows count within their section, so every section starts on the same stripe.
bool refbar::paintRow(void *s, int row, juce::Graphics &g, int width, int height,
                         bool selected)
{
    // Selection wins over the stripes; otherwise rows 0, 2, 4 take the stripe colour and odd rows
    // the background.
    const juce::Colour fill =
        selected ? jcolor_themecolour("inspector_selectedrow", juce::Colour())
                 : jcolor_themecolour(row % 2 ? "inspector_background" : "refbar_stripe2",
                                      juce::Colour());
    const RefbarEntryTexts texts = getEntryTexts(s, row);
    // No file-kind icons exist yet: the row keeps the icon's room empty.
    paint_refbar_row(g, width, height, fill, texts.main,
                     jcolor_themecolour("zolwindow_text", juce::Colour()), texts.secondary,
                     jcolor_themecolour("zolwindow_posttext", juce::Colour()), getFont(s, row));
    return true;
}

bool refbar::sectionHeaderClicked(void *s, const juce::MouseEvent &)
{
    setSectionOpen(s, !isSectionOpen(s));
    return true;
}

bool refbar::paintSectionHeader(void *s, juce::Graphics &g, int width, int height, bool)
{
    const bool open = isSectionOpen(s);
    g.setColour(jcolor_themecolour("inspector_header_background", juce::Colour()));
    g.fillRect(0, 0, width, height);
    g.setColour(jcolor_themecolour("inspector_headerline", juce::Colour()));
    // Drawn after the background fill, which would otherwise cover this line along the top edge.
    g.fillRect(0, 0, width, 1);
    const juce::Colour text = jcolor_themecolour("zolwindow_posttext", juce::Colour());
    paint_disclosure_triangle(g, text, height, open);
    // At 26 pixels or less there is no room right of the triangle, so the title is left out.
    if (width <= titleLeft) return true;
    g.setFont(getHeaderFont(s));
    g.setColour(text);
    g.drawText(getSectionHeaderText(s), titleLeft, 0, width - titleLeft, height - 1,
               juce::Justification::centredLeft, true);
    return true;
}

juce::Colour refbar::getHeaderLineColour()
{
    return jcolor_themecolour("refbar_headerline", juce::Colour());
}

juce::String refbar::getDragDescription(void *s, const juce::SparseSet<int> &rows)
{
    if (!s || rows.isEmpty()) return juce::String();
    // Only the first selected row is dragged, even when several are selected.
    t_refbar_entry *e = entryAt(as_section(s), rows[0]);
    ListDragObject &drag = ListDragObject::get();
    // The drag object is shared, so what an earlier drag left in it is dropped before the entry
    // goes in.
    drag.reset();
    drag.append({e, 0, 1});
    return drag.describe();
}

// The list receives the model's address, so the model has to be declared before the list in the
// class: members are made in that order and destroyed in reverse, which keeps the model alive as
// long as the list.
refbarComponent::refbarComponent(t_object *object)
    : refbarObject(object), model(object), list(juce::String(), &model)
{
    // A fully transparent background, so whatever lies behind the list shows through where no row
    // is painted.
    list.setColour(juce::ListBox::backgroundColourId, juce::Colour(0u));
    addAndMakeVisible(list);
}

void refbarComponent::resized()
{
    list.setBounds(getLocalBounds());
}
