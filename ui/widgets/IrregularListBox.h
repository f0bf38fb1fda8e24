// SPDX-License-Identifier: GPL-3.0-or-later
/* A list box whose rows have heights of their own: the model gives each row's height in units
   of the list box's row height u, so row i is h(i) x u pixels high. Built like the toolkit's
   list box: row components paint through the model and turn the mouse into selection, clicks
   and drags; the viewport places them at their heights, reuses them while scrolling (the one
   for row r is always the one at r modulo their count) and scrolls a row into view. The
   viewport keeps the rows' tops as prefix sums, rebuilt at each updateContent, so a position
   query is a look-up and finding a row by its offset a binary search. The list box holds the
   selection, the model, the header and the keys, as the toolkit's list box does. Declared in the toolkit's
   namespace, like the toolkit's own list box. Main thread. */
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

namespace juce {

/* What an IrregularListBox asks of the data it shows; everything but the row count and the
   painting has a plain answer. */
class ZOL_INTERNAL IrregularListBoxModel {
public:
    virtual ~IrregularListBoxModel() = default;
    virtual int getNumRows() = 0;
    /* In units of the list box's row height. */
    virtual int getRowHeight(int row);
    virtual void paintListBoxItem(int row, Graphics &g, int width, int height,
                                  bool rowIsSelected) = 0;
    /* The component for row, given the one the row had (which the model keeps or deletes);
       null for none. */
    virtual Component *refreshComponentForRow(int row, bool isRowSelected,
                                              Component *existingComponentToUpdate);
    virtual void listBoxItemClicked(int row, const MouseEvent &e);
    virtual void listBoxItemDoubleClicked(int row, const MouseEvent &e);
    /* row is -1 when the mouse left the row or moves where no row is. */
    virtual void listBoxItemMouseMoved(int row, const MouseEvent &e);
    virtual void selectedRowsChanged(int lastRowSelected);
    virtual void deleteKeyPressed(int lastRowSelected);
    virtual void returnKeyPressed(int lastRowSelected);
    virtual void backgroundClicked(const MouseEvent &e);
    virtual void listWasScrolled();
    /* void: the rows are not dragged. */
    virtual var getDragSourceDescription(const SparseSet<int> &rowsToDescribe);
    virtual String getTooltipForRow(int row);
    virtual MouseCursor getMouseCursorForRow(int row);
    /* Over the viewport's whole background, below the rows too. */
    virtual void paintListBoxBackground(Graphics &g, int x, int y, int width, int height);
};

class ZOL_INTERNAL IrregularListBox : public Component, public SettableTooltipClient {
public:
    class RowComponent;
    class ListViewport;

    explicit IrregularListBox(IrregularListBoxModel *model = nullptr);
    IrregularListBox(const String &name, IrregularListBoxModel *model);
    ~IrregularListBox() override;

    void setModel(IrregularListBoxModel *newModel);
    IrregularListBoxModel *getModel() const { return model; }
    /* The rows the model reported at the last updateContent. */
    int getNumRows() const { return totalItems; }
    /* The unit of the rows' heights, in pixels; at least 1. */
    void setRowHeight(int unitHeight);
    int getRowHeight() const { return rowHeight; }
    void setMinimumContentWidth(int width);
    int getMinimumRowWidth() const { return minimumRowWidth; }
    void setOutlineThickness(int thickness);
    int getOutlineThickness() const { return outlineThickness; }
    void setHeaderComponent(std::unique_ptr<Component> header);
    Component *getHeaderComponent() const { return headerComponent.get(); }
    void setRowSelectedOnMouseDown(bool on) { selectOnMouseDown = on; }
    bool getRowSelectedOnMouseDown() const { return selectOnMouseDown; }
    void setMultipleSelectionEnabled(bool on) { multipleSelection = on; }
    bool getMultipleSelectionEnabled() const { return multipleSelection; }
    /* A plain click flips a row's selection as the command key does. */
    void setClickingTogglesRowSelection(bool on) { alwaysFlipSelection = on; }

    /* Reads the row count and heights again and lays the rows out; a selection past the last
       row is cut there, and the model told once. */
    void updateContent();

    bool isRowSelected(int row) const { return selected.contains(row); }
    int getNumSelectedRows() const { return selected.size(); }
    /* The index-th selected row, -1 when there are fewer. */
    int getSelectedRow(int index = 0) const;
    const SparseSet<int> &getSelectedRows() const { return selected; }
    int getLastRowSelected() const { return lastRowSelected; }
    void selectRow(int row, bool dontScroll = false, bool deselectOthersFirst = true);
    /* Selects row alone (deselectOthersFirst) or beside the others; scrolls it into view unless
       dontScroll; isMouseClick keeps a partly shown row where it is. A row outside the rows
       deselects all when deselectOthersFirst. */
    void selectRowInternal(int row, bool dontScroll, bool deselectOthersFirst, bool isMouseClick);
    void deselectRow(int row);
    void deselectAllRows();
    void flipRowSelection(int row);
    /* Adds first..last (either order, clamped to the rows) and makes last the last selected. */
    void selectRangeOfRows(int first, int last);
    /* The selection a click on row with mods makes. */
    void selectRowForClick(int row, ModifierKeys mods, bool isMouseUp);

    /* Row's band relative to the list, at the current scroll. */
    Rectangle<int> getRowPosition(int row) const;
    /* The row under (x, y) of the list, -1 for none. */
    int getRowContainingPosition(int x, int y) const;
    /* The rows that fit from the first visible one, plus one. */
    int getNumRowsOnScreen() const;
    /* Scrolls the least that shows row whole; past the last row shows the end. */
    void scrollToEnsureRowIsOnscreen(int row);
    void repaintRow(int row);

    /* An image of the visible selected rows at opacity 0.6, and its top left in the list. */
    ScaledImage createSnapshotOfRows(const SparseSet<int> &rows, int &x, int &y);
    /* Drags rows, described as description, when a drag-and-drop container holds the list. */
    void startRowDrag(const MouseEvent &e, const SparseSet<int> &rowsToDrag,
                      const var &description, bool allowDraggingToOtherWindows = true);

    ListViewport &getViewport() const { return *viewport; }
    ScrollBar &getVerticalScrollBar() const;
    ScrollBar &getHorizontalScrollBar() const;

    void paint(Graphics &g) override;
    void resized() override;
    void paintOverChildren(Graphics &g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void colourChanged() override;
    void mouseMove(const MouseEvent &e) override;
    void mouseExit(const MouseEvent &e) override;
    void mouseUp(const MouseEvent &e) override;
    void mouseWheelMove(const MouseEvent &e, const MouseWheelDetails &wheel) override;
    bool keyPressed(const KeyPress &key) override;
    bool keyStateChanged(bool isKeyDown) override;

private:
    void selectByKey(int row, bool extend);

    IrregularListBoxModel *model = nullptr;
    std::unique_ptr<ListViewport> viewport;
    std::unique_ptr<Component> headerComponent;
    SparseSet<int> selected;
    int totalItems = 0;
    int rowHeight = 22;
    int minimumRowWidth = 0;
    int outlineThickness = 0;
    int lastRowSelected = -1;
    bool multipleSelection = false;
    bool alwaysFlipSelection = false;
    bool hasDoneInitialUpdate = false;
    bool selectOnMouseDown = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IrregularListBox)
};

/* One shown row: paints through the model and turns the mouse into selection, clicks and
   drags. */
class ZOL_INTERNAL IrregularListBox::RowComponent : public Component, public TooltipClient {
public:
    explicit RowComponent(IrregularListBox &owner);
    ~RowComponent() override;

    void update(int newRow, bool nowSelected);
    int getRow() const { return row; }
    Component *getCustomComponent() const { return customComponent.get(); }

    void paint(Graphics &g) override;
    void resized() override;
    void mouseDown(const MouseEvent &e) override;
    void mouseUp(const MouseEvent &e) override;
    void mouseDoubleClick(const MouseEvent &e) override;
    void mouseMove(const MouseEvent &e) override;
    void mouseExit(const MouseEvent &e) override;
    void mouseDrag(const MouseEvent &e) override;
    String getTooltip() override;

private:
    IrregularListBox &owner;
    std::unique_ptr<Component> customComponent;  // given by the model, handed back to it
    int32_t row = -1;
    bool isSelected = false;
    bool isDragging = false;
    bool isDraggingToScroll = false;
    bool selectRowOnMouseUp = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RowComponent)
};

/* Places the row components at their heights in a plain content component. Offsets are in
   content pixels. */
class ZOL_INTERNAL IrregularListBox::ListViewport : public Viewport {
public:
    explicit ListViewport(IrregularListBox &owner);
    ~ListViewport() override;

    /* The sum of every row's height. */
    int getTotalHeight() const;
    int getRowTop(int row) const;
    /* The smallest row whose bottom is at or below y; the last row when none (-1 when the
       list is empty). A row's bottom edge belongs to it here. */
    int getRowIndexAtOffset(int y) const;
    /* The row with top <= y < bottom, -1 when none. A row's bottom edge belongs to the next. */
    int rowAtY(int y) const;
    int countVisibleRows() const;
    /* Sizes the content and, with refresh, places the rows; the heights are read again after
       invalidateRowHeights, or when the row count or unit changed. */
    void updateContentSize(bool refresh);
    void invalidateRowHeights() { heightsStale = true; }
    void updateVisibleRows();
    /* Scrolls row into view unless dontScroll; unitHeight is not read. lastSelected is the
       row selected before, totalRows the row count, isMouseClick keeps a partly shown first
       or last row where it is. */
    void scrollToRow(int row, int unitHeight, bool dontScroll, int lastSelected, int totalRows,
                     bool isMouseClick);

    int getFirstIndex() const { return firstIndex; }
    int getFirstWholeIndex() const { return firstWholeIndex; }
    int getLastWholeIndex() const { return lastWholeIndex; }
    int getNumRowComponents() const { return int(rows.size()); }
    /* The component showing row, null when none does. */
    RowComponent *getComponentForRow(int row) const;

    void visibleAreaChanged(const Rectangle<int> &newVisibleArea) override;
    void paint(Graphics &g) override;
    bool keyPressed(const KeyPress &key) override;

private:
    IrregularListBox &owner;
    Component content;
    std::vector<std::unique_ptr<RowComponent>> rows;
    std::vector<int> tops;  // tops[i]: pixels above row i; tops[n] is the total height
    int32_t firstIndex = 0;
    int32_t firstWholeIndex = 0;
    int32_t lastWholeIndex = 0;
    int summedUnit = 0;  // the unit tops was summed in
    bool hasUpdated = false;
    bool heightsStale = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ListViewport)
};

}  // namespace juce
