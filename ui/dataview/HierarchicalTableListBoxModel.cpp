// SPDX-License-Identifier: GPL-3.0-or-later
/* The sectioned model's defaults that are more than a constant. Main thread. */
#include "ui/dataview/HierarchicalTableListBoxModel.h"

#include <memory>

#include "ui/widgets/translatedstring.h"
#include "zol_fontinfo.h"

// Works out the defaults for a section's "more rows" line, header font, row colours and cell
// components. The limit, the row count and the expanded state come from the model's own virtual
// getters, so a subclass that overrides those gets matching answers here. hasMoreRows ignores
// expansion and stays true for an expanded section over its limit.
bool HierarchicalTableListBoxModel::hasMoreRows(void *section)
{
    const int limit = getSectionRowLimit(section);
    return limit != 0 && limit < getNumRowsInSection(section);
}

juce::String HierarchicalTableListBoxModel::getMoreRowsText(void *section)
{
    const int limit = getSectionRowLimit(section);
    if (isSectionExpanded(section))
        return tr_jucestring("Show First %d Results").replace("%d", juce::String(limit));
    const int count = getNumRowsInSection(section);
    // Limit 20 with 50 rows gives 30; no limit, or a section within it, gives 0 and not a negative
    // count.
    const int more = limit != 0 && limit < count ? count - limit : 0;
    return tr_jucestring("Show %d More").replace("%d", juce::String(more));
}

juce::Font HierarchicalTableListBoxModel::getSectionFont(void *)
{
    t_symbol *name = fontname_default();
    return juce::Font(juce::String::fromUTF8(name ? name->s_name : ""), 13.0f, juce::Font::bold);
}

juce::Component *HierarchicalTableListBoxModel::refreshComponentForCell(void *, int, int, bool,
                                                                        juce::Component *existing)
{
    // Taking ownership deletes the old component on return; null is fine.
    std::unique_ptr<juce::Component> gone(existing);
    return nullptr;
}

/* Light stripes by parity, a blue band when selected. */
juce::Colour HierarchicalTableListBoxModel::getRowColour(void *, int row, bool selected)
{
    if (selected) return juce::Colour(0xffb8d0f0);
    return juce::Colour(row % 2 != 0 ? 0xfff4f4f4 : 0xffffffff);
}
