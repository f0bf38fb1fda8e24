// SPDX-License-Identifier: GPL-3.0-or-later
/* The column header of a sectioned table list box: the toolkit header's column menu with the
   two auto-size items first (widths from every section), and a way to change a column's
   property flags in place, which the toolkit header lacks: the column is added again at the
   same index with its current width. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class HierarchicalTableListBox;

class ZOL_INTERNAL HierarchicalTableHeaderComponent : public juce::TableHeaderComponent {
public:
    enum { autoSizeColumnItem = 0xf836743, autoSizeAllItem = 0xf836744 };

    explicit HierarchicalTableHeaderComponent(HierarchicalTableListBox &owner) : list(owner) {}

    /* Keeps the column's place, width and sort; nothing for a column it has not. */
    void setColumnPropertyFlags(int columnId, int flags, int minimumWidth, int maximumWidth);

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void addMenuItems(juce::PopupMenu &menu, int columnIdClicked) override;
    void reactToMenuItem(int menuReturnId, int columnIdClicked) override;

private:
    /* Only widths above 0 are taken. */
    void autoSize(int columnId);

    HierarchicalTableListBox &list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HierarchicalTableHeaderComponent)
};
