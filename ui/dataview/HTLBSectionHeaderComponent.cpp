// SPDX-License-Identifier: GPL-3.0-or-later
/* A section's header bar: clicks, painting and its full width. Main thread. */
#include "ui/dataview/HTLBSectionHeaderComponent.h"

#include <cmath>

#include "ui/dataview/HierarchicalTableListBox.h"
#include "zol_fontinfo.h"

// Draws a section's header bar and turns clicks on it into changes of the section's state in the
// model. The bar keeps only the section and the selected flag it was made with; openness,
// expansion, colours, name and icon are asked of the model when needed. Painting also records
// where the "more rows" link starts, and the mouse handler tests clicks against that position. A
// toggle changes the model first and then makes the list count its rows again, which replaces the
// bar.
HTLBSectionHeaderComponent::HTLBSectionHeaderComponent(HierarchicalTableListBox &owner, int row,
                                                       bool isSelected,
                                                       HierarchicalTableListBoxModel &m,
                                                       void *s)
    : flatRow(row), list(owner), model(m), section(s), selected(isSelected)
{
}

void HTLBSectionHeaderComponent::resized()
{
    // setBounds calls resized again at once when the width changes; the flag makes that nested
    // call return.
    if (resizing) return;
    resizing = true;
    // The table sizes the bar to its cell, so it is widened here to the list's width, with its
    // position and height kept.
    setBounds(getX(), getY(), list.getWidth(), getHeight());
    resizing = false;
}

void HTLBSectionHeaderComponent::mouseDown(const juce::MouseEvent &e)
{
    // The strip's edge is exclusive: x 17 toggles openness, x 18 does not. The link is tested only
    // outside the strip.
    if (e.x < triangleStrip) toggleOpenness();
    else if (model.hasMoreRows(section) && e.x > moreRowsX) toggleExpansion();
}

void HTLBSectionHeaderComponent::mouseDoubleClick(const juce::MouseEvent &)
{
    toggleOpenness();
}

/* The list rebuilds its rows, which deletes this bar: nothing of it is touched after. */
void HTLBSectionHeaderComponent::toggleOpenness()
{
    HierarchicalTableListBox &owner = list;
    HierarchicalTableListBoxModel &m = model;
    void *s = section;
    m.setSectionOpen(s, !m.isSectionOpen(s));
    m.sectionOpennessChanged(s);
    // The model must already hold the new state here, because this call counts the rows from it.
    owner.updateContent();
    owner.repaint();
}

void HTLBSectionHeaderComponent::toggleExpansion()
{
    HierarchicalTableListBox &owner = list;
    HierarchicalTableListBoxModel &m = model;
    void *s = section;
    // With a limit of 5 and 12 rows, this switches an open section between 5 and 12 shown rows.
    m.setSectionExpanded(s, !m.isSectionExpanded(s));
    m.sectionExpansionChanged(s);
    owner.updateContent();
    owner.repaint();
}

juce::Font HTLBSectionHeaderComponent::textFont()
{
    t_symbol *name = fontname_default();
    return juce::Font(juce::String::fromUTF8(name ? name->s_name : ""), 15.0f, juce::Font::bold);
}

namespace {

// Each channel moved towards white, or towards black, by the same share.
juce::Colour lighter(juce::Colour c, float keep)
{
    auto up = [keep](juce::uint8 v) {
        // With keep at 0.9090909, 100 becomes 114 and 0 becomes 23, while 255 stays; the fraction
        // is cut off.
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) * keep);
    };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

juce::Colour darker(juce::Colour c, float keep)
{
    auto down = [keep](juce::uint8 v) {
        // With the same share, 100 becomes 90 and 255 becomes 231, while 0 stays.
        return static_cast<juce::uint8>(static_cast<float>(v) * keep);
    };
    return juce::Colour(down(c.getRed()), down(c.getGreen()), down(c.getBlue()), c.getAlpha());
}

}  // namespace

void HTLBSectionHeaderComponent::paintBackground(juce::Graphics &g, bool shownSelected)
{
    const float h = static_cast<float>(getHeight());
    // The gradient asks for its row colours as unselected, so only the plain ground follows the
    // selection.
    if (model.usesSectionHeaderGradient(section)) {
        constexpr float share = 0.9090909f;
        const juce::Colour top = lighter(model.getRowColour(section, 1, false), share);
        const juce::Colour bottom = darker(model.getRowColour(section, 2, false), share);
        g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    } else {
        g.setColour(model.getSectionHeaderColour(section, shownSelected));
    }
    g.fillAll();
}

void HTLBSectionHeaderComponent::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    const bool shownSelected = model.isSectionHeaderSelectable(section) && selected;
    paintBackground(g, shownSelected);

    bool top = false, bottom = false;
    model.getSectionHeaderLines(top, bottom);
    if (top || bottom) {
        g.setColour(model.getSectionHeaderLineColour(section, shownSelected));
        if (top) g.fillRect(0, 0, w, 1);
        if (bottom) g.fillRect(0, h - 1, w, 1);
    }

    // Both triangles are centred on this line and end at or before x 18, inside the strip that
    // takes their clicks.
    const float mid = static_cast<float>(h) * 0.5f;
    juce::Path triangle;
    if (model.isSectionOpen(section))
        triangle.addTriangle(9.0f, mid - 4.0f, 13.5f, mid + 4.0f, 18.0f, mid - 4.0f);
    else
        triangle.addTriangle(10.0f, mid - 4.5f, 17.0f, mid, 10.0f, mid + 4.5f);
    const juce::Colour text = model.getSectionHeaderTextColour(section, selected);
    g.setColour(text);
    g.fillPath(triangle);

    g.setFont(textFont());
    int offset = 0;
    const juce::Image icon = model.getSectionIcon(section);
    if (icon.isValid()) {
        g.setOpacity(1.0f);  // the image's own alpha, not the text colour's
        // The icon is scaled into a square. In a bar 20 high it is 16 wide and spans x 26 to 42,
        // and the name then starts at 52.
        g.drawImage(icon, 26, 2, h - 4, h - 4, 0, 0, icon.getWidth(), icon.getHeight());
        g.setColour(text);
        offset = h + 6;
    }
    const int room = w - offset - 26;
    if (room > 0)
        g.drawText(model.getSectionName(section), offset + 26, 0, room, h - 1,
                   juce::Justification::centredLeft, true);

    if (model.isSectionOpen(section) && model.hasMoreRows(section)) {
        const juce::String more = model.getMoreRowsText(section);
        // Measured in the font set above, so it must follow setFont. It is rounded up so that the
        // text is not cut short: 60.2 gives 61.
        const int width = static_cast<int>(std::ceil(g.getCurrentFont().getStringWidthFloat(more)));
        // In a bar 300 wide, a link of 61 starts at 234, leaving 5 pixels at the right edge.
        moreRowsX = w - width - 5;
        g.drawText(more, moreRowsX, 0, w - moreRowsX, h, juce::Justification::centredLeft, true);
    }
}
