// SPDX-License-Identifier: GPL-3.0-or-later
/* A list of items (sections). An item may show a header row with a disclosure triangle and a
   title, and below it, while open, its sub-rows; an item with more sub-rows than its limit
   shows that many until the user asks for all ("Show More" in its header). The model answers
   everything about items and sub-rows; the list flattens them into rows, paints them by default
   and moves the selection over the selectable rows. The model's operations are named for
   sections and their rows; the list box's own words for them (items and sub-rows) are plain
   calls onto those, so a model overrides only the section names. Also the process-wide drag
   object that lists hand their dragged entries to.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "platform/internal_api.h"

class ZOL_INTERNAL HierarchicalListBoxModel {
public:
    virtual ~HierarchicalListBoxModel() = default;

    // A section is a pointer-sized handle the model hands out; rows count from 0 inside it.
    virtual int getNumSections() { return 0; }
    virtual void *getSection(int) { return nullptr; }
    virtual bool isSectionHeaderSelectable(void *) { return false; }
    virtual bool isSectionOpen(void *) { return false; }
    virtual void setSectionOpen(void *, bool) {}
    virtual bool isSectionShowingAll(void *) { return false; }
    virtual void setSectionShowingAll(void *, bool) {}
    virtual bool sectionHasHeader(void *) { return false; }
    virtual void selectionLeftList() {}
    virtual int getNumRowsInSection(void *) { return 0; }
    virtual bool sectionNeedsMoreLink(void *section);
    virtual juce::String getSectionHeaderText(void *) { return {}; }
    // Rows shown before the user asks for all; 0 shows all.
    virtual int getSectionRowLimit(void *) { return 20; }
    virtual juce::String getMoreLinkText(void *section);
    virtual bool showsRowCountInHeader(void *) { return true; }
    // A model that lists "Show More" as a row of its own after the cut rows, not in the header.
    virtual bool showsMoreAsRow(void *) { return false; }
    virtual juce::Font getHeaderFont(void *section);
    // secondIcon may be null.
    virtual void getRowContent(void *section, int row, juce::Image &icon, juce::Image *secondIcon,
                               juce::String &text, juce::String &detail);
    virtual juce::Font getFont(void *section, int row);
    virtual void sectionOpenChanged(void *) {}
    virtual void sectionShowingAllChanged(void *) {}
    virtual void rowClicked(void *, int, const juce::MouseEvent &) {}
    virtual void rowDoubleClicked(void *, int, const juce::MouseEvent &) {}
    // True when handled; else the list toggles openness or show-all by the click's place.
    virtual bool sectionHeaderClicked(void *, const juce::MouseEvent &) { return false; }
    virtual void rowSelected(void *, int) {}
    // True when the model painted the row itself.
    virtual bool paintRow(void *, int, juce::Graphics &, int, int, bool) { return false; }
    virtual bool paintSectionHeader(void *, juce::Graphics &, int, int, bool) { return false; }
    virtual void paintDisclosureTriangle(void *section, juce::Graphics &g, int width, int height,
                                         bool open, bool selected);
    virtual void paintMoreLink(void *section, juce::Graphics &g, int width, int height);
    // Deletes the existing component and answers none.
    virtual juce::Component *refreshComponentForRow(void *section, int row, bool selected,
                                                    juce::Component *existing);
    virtual juce::Colour getSectionHeaderBackgroundColour(void *section, bool selected);
    virtual juce::Colour getSectionHeaderTextColour(void *section, bool selected);
    virtual juce::Colour getRowTextColour(void *section, int row, bool selected);
    virtual juce::Colour getRowBackgroundColour(void *section, int row, bool selected);
    virtual int getRowHeight() { return 20; }
    virtual bool keyPressed(const juce::KeyPress &) { return false; }
    // row is -1 for a selected header row.
    virtual void deleteKeyPressed(void *, int) {}
    virtual void returnKeyPressed(void *, int) {}
    virtual bool wrapsSelectionAround() { return true; }
    virtual bool leavesListAtEnds() { return false; }
    // rows: the selected in-section rows of section; empty text starts no drag.
    virtual juce::String getDragDescription(void *, const juce::SparseSet<int> &) { return {}; }

    // The list box's own words for the same operations: items and sub-rows.
    int getNumItems() { return getNumSections(); }
    void *getItem(int index) { return getSection(index); }
    bool isHeaderSelectable(void *item) { return isSectionHeaderSelectable(item); }
    bool isItemOpen(void *item) { return isSectionOpen(item); }
    void setItemOpen(void *item, bool open) { setSectionOpen(item, open); }
    bool isShowingAll(void *item) { return isSectionShowingAll(item); }
    void setShowingAll(void *item, bool all) { setSectionShowingAll(item, all); }
    bool hasHeader(void *item) { return sectionHasHeader(item); }
    int getNumSubRows(void *item) { return getNumRowsInSection(item); }
    bool hasMoreThanLimit(void *item) { return sectionNeedsMoreLink(item); }
    juce::String getItemTitle(void *item) { return getSectionHeaderText(item); }
    int getItemLimit(void *item) { return getSectionRowLimit(item); }
    juce::String getShowMoreText(void *item) { return getMoreLinkText(item); }
    bool titleShowsCount(void *item) { return showsRowCountInHeader(item); }
    void getSubRowContent(void *item, int index, juce::Image &icon, void *,
                          juce::String &text, juce::String &secondary)
    {
        getRowContent(item, index, icon, nullptr, text, secondary);
    }
    void itemOpennessChanged(void *item) { sectionOpenChanged(item); }
    void showingAllChanged(void *item) { sectionShowingAllChanged(item); }
    void subRowClicked(void *item, int index, const juce::MouseEvent &e) { rowClicked(item, index, e); }
    void subRowDoubleClicked(void *item, int index, const juce::MouseEvent &e)
    {
        rowDoubleClicked(item, index, e);
    }
    bool headerClicked(void *item, const juce::MouseEvent &e) { return sectionHeaderClicked(item, e); }
    void subRowSelected(void *item, int index) { rowSelected(item, index); }
    bool paintSubRow(void *item, int index, juce::Graphics &g, int width, int height, bool selected)
    {
        return paintRow(item, index, g, width, height, selected);
    }
    bool paintHeader(void *item, juce::Graphics &g, int width, int height, bool selected)
    {
        return paintSectionHeader(item, g, width, height, selected);
    }
    void paintShowMore(void *item, juce::Graphics &g, int width, int height)
    {
        paintMoreLink(item, g, width, height);
    }
    juce::Component *refreshSubRowComponent(void *item, int index, bool selected,
                                            juce::Component *existing)
    {
        return refreshComponentForRow(item, index, selected, existing);
    }
    juce::Colour getHeaderBackgroundColour(void *item, bool selected)
    {
        return getSectionHeaderBackgroundColour(item, selected);
    }
    juce::Colour getHeaderTextColour(void *item, bool selected)
    {
        return getSectionHeaderTextColour(item, selected);
    }
    juce::Colour getSubRowTextColour(void *item, int index, bool selected)
    {
        return getRowTextColour(item, index, selected);
    }
    juce::Colour getSubRowBackgroundColour(void *item, int index, bool selected)
    {
        return getRowBackgroundColour(item, index, selected);
    }
    bool navigatesPastEnds() { return wrapsSelectionAround(); }
    juce::String getDragDescription(void *item, const juce::SparseSet<int> &indexes, void *)
    {
        return getDragDescription(item, indexes);
    }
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
    // Tells the model which row is selected, after the selection was set from outside.
    virtual void syncSelection();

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
