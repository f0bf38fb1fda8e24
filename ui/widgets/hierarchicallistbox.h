// SPDX-License-Identifier: GPL-3.0-or-later
/* A list of items (sections). An item may show a header row with a disclosure triangle and a
   title, and below it, while open, its sub-rows; an item with more sub-rows than its limit
   shows that many until the user asks for all ("Show More" in its header). The model answers
   everything about items and sub-rows; the list flattens them into rows, paints them by default
   and moves the selection over the selectable rows. Also the process-wide drag object that
   lists hand their dragged entries to.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "platform/internal_api.h"

class ZOL_INTERNAL HierarchicalListBoxModel {
public:
    virtual ~HierarchicalListBoxModel() = default;

    virtual int getNumItems() { return 0; }
    virtual void *getItem(int) { return nullptr; }
    virtual bool isHeaderSelectable(void *) { return false; }
    virtual bool isItemOpen(void *) { return false; }
    virtual void setItemOpen(void *, bool) {}
    virtual bool isShowingAll(void *) { return false; }
    virtual void setShowingAll(void *, bool) {}
    virtual bool hasHeader(void *) { return false; }
    virtual void selectionLeftList() {}
    virtual int getNumSubRows(void *) { return 0; }
    virtual bool hasMoreThanLimit(void *item);
    virtual juce::String getItemTitle(void *) { return {}; }
    // Sub-rows shown before the user asks for all; 0 shows all.
    virtual int getItemLimit(void *) { return 20; }
    virtual juce::String getShowMoreText(void *item);
    virtual bool titleShowsCount(void *) { return true; }
    // A model that lists "Show More" as a row of its own after the cut sub-rows, not in the header.
    virtual bool showsMoreAsRow(void *) { return false; }
    virtual juce::Font getHeaderFont(void *);
    // extra is passed as null.
    virtual void getSubRowContent(void *item, int index, juce::Image &icon, void *extra,
                                  juce::String &text, juce::String &secondary);
    virtual juce::Font getFont(void *item, int index);
    virtual void itemOpennessChanged(void *) {}
    virtual void showingAllChanged(void *) {}
    virtual void subRowClicked(void *, int, const juce::MouseEvent &) {}
    virtual void subRowDoubleClicked(void *, int, const juce::MouseEvent &) {}
    // True when handled; else the list toggles openness or show-all by the click's place.
    virtual bool headerClicked(void *, const juce::MouseEvent &) { return false; }
    virtual void subRowSelected(void *, int) {}
    // True when the model painted the row itself.
    virtual bool paintSubRow(void *, int, juce::Graphics &, int, int, bool) { return false; }
    virtual bool paintHeader(void *, juce::Graphics &, int, int, bool) { return false; }
    virtual void paintDisclosureTriangle(void *item, juce::Graphics &g, int width, int height,
                                         bool open, bool selected);
    virtual void paintShowMore(void *item, juce::Graphics &g, int width, int height);
    // Deletes the existing component and answers none.
    virtual juce::Component *refreshSubRowComponent(void *item, int index, bool selected,
                                                    juce::Component *existing);
    virtual juce::Colour getHeaderBackgroundColour(void *item, bool selected);
    virtual juce::Colour getHeaderTextColour(void *item, bool selected);
    virtual juce::Colour getSubRowTextColour(void *item, int index, bool selected);
    virtual juce::Colour getSubRowBackgroundColour(void *item, int index, bool selected);
    virtual int getRowHeight() { return 20; }
    virtual bool keyPressed(const juce::KeyPress &) { return false; }
    virtual void deleteKeyPressed(void *, int) {}
    virtual void returnKeyPressed(void *, int) {}
    virtual bool navigatesPastEnds() { return true; }
    virtual bool leavesListAtEnds() { return false; }
    // indexes: the selected sub-row indexes of the item; extra is passed as null.
    virtual juce::var getDragDescription(void *, const juce::SparseSet<int> &, void *) { return {}; }
};

// The painters that give the application's lists one look. None keeps state; an empty or
// negative area paints nothing.

// A grey gradient row, darker when selected, with a line on top and, when asked, one at the
// bottom.
ZOL_INTERNAL void paint_rowgradient(juce::Graphics &g, int width, int height, bool selected,
                                    bool bottomLine);
// A collapsible section header on the gradient: the triangle, the title from x 23, and while
// open the right-hand text at the right edge when it clears the title.
ZOL_INTERNAL void draw_toolbarstyle_row(juce::Graphics &g, int width, int height, bool selected,
                                        const juce::String &title, bool open,
                                        const juce::Font &font, const juce::String &rightText,
                                        bool bottomLine);
// The triangle at the left of a header, pointing down when open, right when closed.
ZOL_INTERNAL void paint_disclosure_triangle(juce::Graphics &g, juce::Colour colour,
                                            int rowHeight, bool open);
// A list row: filled in the colour set on g, the icons at their own size at (18, 4) and
// (36, 4), the main text in bold from x 54 (a second icon) or 36, then the secondary text
// after " - " (dashSeparator) or " " where there is room.
ZOL_INTERNAL void paint_listrow_text(juce::Graphics &g, int width, int height,
                                     const juce::Font &font, const juce::Image *firstIcon,
                                     const juce::Image *secondIcon, const juce::String &text,
                                     const juce::String &secondary, bool dashSeparator);

// One row of the flattened list.
struct ZOL_INTERNAL HierarchicalListRow {
    enum Kind { headerRow, entryRow, showMoreRow } kind;
    void *item;
    int index;  // the sub-row's index in its item; -1 for a header
};

class ZOL_INTERNAL HierarchicalListBox : public juce::ListBox, private juce::ListBoxModel {
public:
    // The model is not owned: it outlives the list.
    HierarchicalListBox(const juce::String &name, HierarchicalListBoxModel *model);
    ~HierarchicalListBox() override;
    HierarchicalListBoxModel *getModel() const { return model; }
    // Up and Down move the selection (true); other keys go to the model.
    virtual bool handleKey(const juce::KeyPress &key);
    virtual void selectNextSelectableRow();
    virtual void selectPreviousSelectableRow();

    // Builds the rows again from the model and repaints.
    void refresh();
    const std::vector<HierarchicalListRow> &getRows() const { return rows; }
    struct Place {
        void *item;  // null past the end
        int index;
        bool header;
    };
    Place rowToItem(int row) const;
    // The row of a sub-row; index -1 names the header; -1 when the item has no such row.
    int rowForSubRow(void *item, int index) const;
    void setItemOpenness(void *item, bool open);
    void toggleOpenness(void *item);
    void toggleShowingAll(void *item);
    void scrollToItem(void *item);
    // The header's left strip that toggles openness.
    static constexpr int triangleWidth = 18;

private:
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected) override;
    juce::Component *refreshComponentForRow(int row, bool selected, juce::Component *existing) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void deleteKeyPressed(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int> &selected) override;
    void rebuildRows();
    int rowsOf(void *item) const;
    bool isSelectable(int row) const;
    void paintHeaderRow(void *item, juce::Graphics &g, int width, int height, bool selected);
    void paintSubRowDefault(void *item, int index, juce::Graphics &g, int width, int height,
                            bool selected);

    HierarchicalListBoxModel *model;  // not owned
    std::vector<HierarchicalListRow> rows;
};

// The one drag object of the process: what a list drags, as (item, two words) triples.
struct ZOL_INTERNAL ListDragItem {
    void *item;
    long second;
    long third;
};

class ZOL_INTERNAL ListDragObject {
public:
    // Made on first use.
    static ListDragObject &get();
    void reset() { items.clear(); }
    void append(const ListDragItem &item) { items.push_back(item); }
    const std::vector<ListDragItem> &getItems() const { return items; }
    // The description a drag carries: this object's address.
    juce::String describe() const;
    // The drag object a description names: only this process's own, live one; text from
    // elsewhere that looks like an address names nothing.
    static ListDragObject *fromDescription(const juce::String &text);

private:
    std::vector<ListDragItem> items;
};
