// SPDX-License-Identifier: GPL-3.0-or-later
/* A section's header row in a sectioned table list box: a bar across the whole list (though it
   sits in the first column's cell) with the open/close triangle, the section's icon and name,
   and the "more rows" link while the section is open and has more rows than its limit. A click
   on the triangle's strip opens or closes the section, one right of the link's start shows all
   rows or the first ones again. Made afresh at each refresh of its row. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class HierarchicalTableListBox;
class HierarchicalTableListBoxModel;

class ZOL_INTERNAL HTLBSectionHeaderComponent : public juce::Component {
public:
    /* Clicks left of this x toggle the section's openness. */
    static constexpr int triangleStrip = 18;

    HTLBSectionHeaderComponent(HierarchicalTableListBox &list, int flatRow, bool selected,
                               HierarchicalTableListBoxModel &model, void *section);

    void *getSection() const { return section; }
    int getFlatRow() const { return flatRow; }
    /* Where the link's text starts, as last painted; 0 before. */
    int getMoreRowsX() const { return moreRowsX; }

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void toggleOpenness();
    void toggleExpansion();
    void paintBackground(juce::Graphics &g, bool selected);
    /* The link's font, as painted and measured. */
    static juce::Font textFont();

    int flatRow;
    HierarchicalTableListBox &list;
    HierarchicalTableListBoxModel &model;
    void *section;
    bool selected;
    bool resizing = false;
    int moreRowsX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HTLBSectionHeaderComponent)
};
