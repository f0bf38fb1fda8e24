// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/hierarchicallistbox.h"

#include <cstdio>
#include <memory>

void HierarchicalListBoxModel::drawDisclosureTriangle(juce::Graphics &g, int height, bool open,
                                                      juce::Colour colour)
{
    const float cx = 13.0f, cy = height * 0.5f, r = 4.0f;
    juce::Path p;
    if (open) p.addTriangle(cx - r, cy - r * 0.6f, cx + r, cy - r * 0.6f, cx, cy + r * 0.8f);
    else p.addTriangle(cx - r * 0.6f, cy - r, cx - r * 0.6f, cy + r, cx + r * 0.8f, cy);
    g.setColour(colour);
    g.fillPath(p);
}

void paint_listrow_text(juce::Graphics &g, int width, int height, juce::Colour fill,
                        const juce::Image *icon, const juce::String &main, juce::Colour mainColour,
                        const juce::String &secondary, juce::Colour secondaryColour,
                        const juce::Font &font)
{
    g.fillAll(fill);
    constexpr int iconLeft = 4, iconSize = 14;
    if (icon && icon->isValid())
        g.drawImageWithin(*icon, iconLeft, (height - iconSize) / 2, iconSize, iconSize,
                          juce::RectanglePlacement::centred);
    const int x = iconLeft + iconSize + 4;
    g.setFont(font);
    g.setColour(mainColour);
    const int mainWidth = std::min(width - x, font.getStringWidth(main) + 1);
    g.drawText(main, x, 0, std::max(0, mainWidth), height, juce::Justification::centredLeft, true);
    if (secondary.isEmpty()) return;
    g.setColour(secondaryColour);
    const int sx = x + mainWidth;
    g.drawText(" - " + secondary, sx, 0, std::max(0, width - sx), height,
               juce::Justification::centredLeft, true);
}

HierarchicalListBox::HierarchicalListBox(const juce::String &name, HierarchicalListBoxModel *m)
    : juce::ListBox(name, nullptr), model(m)
{
    setModel(this);
    refresh();
}

HierarchicalListBox::~HierarchicalListBox()
{
    setModel(nullptr);
    delete model;
}

void HierarchicalListBox::refresh()
{
    rows.clear();
    if (model) {
        const int limit = model->getEntryLimit();
        for (int s = 0; s < model->getNumSections(); ++s) {
            void *section = model->getSection(s);
            rows.push_back({HierarchicalListRow::headerRow, section, -1});
            if (!model->isSectionOpen(section) || !model->sectionHasEntries(section)) continue;
            const int count = model->getNumEntries(section);
            const bool cut = limit > 0 && count > limit && !model->isShowingAll(section);
            for (int n = 0; n < (cut ? limit : count); ++n)
                rows.push_back({HierarchicalListRow::entryRow, section, n});
            if (cut) rows.push_back({HierarchicalListRow::showMoreRow, section, -1});
        }
    }
    updateContent();
    repaint();
}

void HierarchicalListBox::paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                                           bool selected)
{
    if (!model || row < 0 || row >= getNumRows()) return;
    const HierarchicalListRow &r = rows[static_cast<size_t>(row)];
    if (r.kind == HierarchicalListRow::headerRow) {
        model->paintSectionHeader(r.section, g, width, height, model->isSectionOpen(r.section));
    } else if (r.kind == HierarchicalListRow::entryRow) {
        model->paintEntryRow(r.section, r.index, g, width, height, selected);
    } else {
        g.setColour(findColour(juce::ListBox::textColourId));
        g.setFont(model->getRegularFont());
        g.drawText(showMoreText, 26, 0, width - 26, height, juce::Justification::centredLeft, true);
    }
}

void HierarchicalListBox::listBoxItemClicked(int row, const juce::MouseEvent &)
{
    if (!model || row < 0 || row >= getNumRows()) return;
    const HierarchicalListRow r = rows[static_cast<size_t>(row)];
    if (r.kind == HierarchicalListRow::headerRow) {
        model->setSectionOpen(r.section, !model->isSectionOpen(r.section));
        refresh();
    } else if (r.kind == HierarchicalListRow::showMoreRow) {
        model->setShowingAll(r.section, true);
        refresh();
    }
}

void HierarchicalListBox::listBoxItemDoubleClicked(int row, const juce::MouseEvent &)
{
    if (!model || row < 0 || row >= getNumRows()) return;
    const HierarchicalListRow &r = rows[static_cast<size_t>(row)];
    if (r.kind == HierarchicalListRow::entryRow) model->entryDoubleClicked(r.section, r.index);
}

void HierarchicalListBox::selectedRowsChanged(int last)
{
    if (!model || last < 0 || last >= getNumRows()) return;
    const HierarchicalListRow &r = rows[static_cast<size_t>(last)];
    if (r.kind == HierarchicalListRow::entryRow) model->selectionMovedToEntry(r.section, r.index);
}

juce::var HierarchicalListBox::getDragSourceDescription(const juce::SparseSet<int> &selected)
{
    if (!model) return {};
    juce::SparseSet<int> entries;
    void *section = nullptr;
    for (int i = 0; i < selected.size(); ++i) {
        const int row = selected[i];
        if (row < 0 || row >= getNumRows()) continue;
        const HierarchicalListRow &r = rows[static_cast<size_t>(row)];
        if (r.kind != HierarchicalListRow::entryRow || (section && r.section != section)) continue;
        section = r.section;
        entries.addRange({r.index, r.index + 1});
    }
    return model->getDragDescription(section, entries);
}

ListDragObject &ListDragObject::get()
{
    static ListDragObject *one = new ListDragObject;  // lives as long as the process
    return *one;
}

juce::String ListDragObject::describe() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void *>(this));
    return text;
}

ListDragObject *ListDragObject::fromDescription(const juce::String &text)
{
    ListDragObject &one = get();
    return text.isNotEmpty() && text == one.describe() ? &one : nullptr;
}
