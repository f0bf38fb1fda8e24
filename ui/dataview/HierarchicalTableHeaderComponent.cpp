// SPDX-License-Identifier: GPL-3.0-or-later
/* The sectioned list box's header: its menu and the in-place flag change. Main thread. */
#include "ui/dataview/HierarchicalTableHeaderComponent.h"

#include "ui/dataview/HierarchicalTableListBox.h"
#include "ui/widgets/translatedstring.h"

// Changes a column's flags by taking the column out and putting it back, and adds auto-sizing to
// the header's menu. The menu items get their widths from the list, which asks its model section
// by section; other menu choices go to the toolkit header. The column's name, width and sort state
// have to be read before removal, since they go with the column.
void HierarchicalTableHeaderComponent::setColumnPropertyFlags(int columnId, int flags,
                                                              int minimumWidth, int maximumWidth)
{
    // Hidden columns are counted too, so the index fits the full column order used when adding.
    const int index = getIndexOfColumnId(columnId, false);
    if (index < 0) return;
    const juce::String name = getColumnName(columnId);
    const int width = getColumnWidth(columnId);
    const bool sorted = getSortColumnId() == columnId;
    const bool forwards = isSortedForwards();
    removeColumn(columnId);
    addColumn(name, columnId, width, minimumWidth, maximumWidth, flags, index);
    if (sorted) setSortColumnId(columnId, forwards);  // the flags alone would drop the sort
    repaint();
}

void HierarchicalTableHeaderComponent::mouseEnter(const juce::MouseEvent &e)
{
    juce::TableHeaderComponent::mouseEnter(e);
}

void HierarchicalTableHeaderComponent::mouseExit(const juce::MouseEvent &e)
{
    juce::TableHeaderComponent::mouseExit(e);
    repaint();
}

void HierarchicalTableHeaderComponent::addMenuItems(juce::PopupMenu &menu, int columnIdClicked)
{
    if (list.isAutoSizeMenuOptionShown()) {
        // Greyed out when the click was on no column, which is id 0.
        menu.addItem(autoSizeColumnItem, tr_jucestring("Auto-size this column"),
                     columnIdClicked != 0);
        menu.addItem(autoSizeAllItem, tr_jucestring("Auto-size all columns"),
                     getNumColumns(true) > 0);
        menu.addSeparator();
    }
    juce::TableHeaderComponent::addMenuItems(menu, columnIdClicked);
}

void HierarchicalTableHeaderComponent::reactToMenuItem(int menuReturnId, int columnIdClicked)
{
    if (menuReturnId == autoSizeColumnItem) {
        autoSize(columnIdClicked);
    } else if (menuReturnId == autoSizeAllItem) {
        for (int i = 0; i < getNumColumns(true); ++i) autoSize(getColumnIdOfIndex(i, true));
        // Runs after every column has its new width, so the stretch shares out the final widths.
        if (isStretchToFitActive() && !isMouseButtonDown() && getWidth() > 0)
            resizeAllColumnsToFit(list.getWidth());
    } else {
        juce::TableHeaderComponent::reactToMenuItem(menuReturnId, columnIdClicked);
    }
}

void HierarchicalTableHeaderComponent::autoSize(int columnId)
{
    const int width = list.getColumnAutoSizeWidth(columnId);
    // A width of 0, as when no section reports one, leaves the column as it is.
    if (width > 0) setColumnWidth(columnId, width);
}
