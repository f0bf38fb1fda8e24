// SPDX-License-Identifier: GPL-3.0-or-later
/* A list of sections, each a header row with a disclosure triangle followed, while the section
   is open, by its entries; a section with more entries than the model's limit shows that many
   and a "Show More" row until the user asks for all. The model answers everything about
   sections and entries and paints the rows. Also the process-wide drag object that lists hand
   their dragged entries to.
   This is the least form the reference list needs: no keyboard navigation or filtering yet.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "platform/internal_api.h"

class ZOL_INTERNAL HierarchicalListBoxModel {
public:
    virtual ~HierarchicalListBoxModel() = default;

    virtual int getNumSections() = 0;
    virtual void *getSection(int index) = 0;
    virtual bool isSectionOpen(void *section) = 0;
    virtual void setSectionOpen(void *section, bool open) = 0;
    virtual bool isShowingAll(void *section) = 0;
    virtual void setShowingAll(void *section, bool all) = 0;
    virtual bool sectionHasEntries(void *section) = 0;
    virtual int getNumEntries(void *section) = 0;
    virtual juce::String getSectionTitle(void *section) = 0;
    // Entries shown before "Show More"; 0 shows all.
    virtual int getEntryLimit() { return 0; }
    virtual juce::Font getHeaderFont() { return juce::Font(14.0f, juce::Font::bold); }
    virtual juce::Font getRegularFont() { return juce::Font(12.0f); }
    virtual void entryDoubleClicked(void *, int) {}
    virtual void selectionMovedToEntry(void *, int) {}
    virtual void paintEntryRow(void *section, int row, juce::Graphics &g, int width, int height,
                               bool selected) = 0;
    virtual void paintSectionHeader(void *section, juce::Graphics &g, int width, int height,
                                    bool open) = 0;
    virtual juce::Colour getHeaderLineColour() { return juce::Colours::transparentBlack; }
    // rows: the selected entry indices of the section.
    virtual juce::var getDragDescription(void *, const juce::SparseSet<int> &) { return {}; }

    // The triangle at the left of a header, pointing down when open.
    static void drawDisclosureTriangle(juce::Graphics &g, int height, bool open, juce::Colour colour);
};

// A list row: fill, the icon when there is one, the main text, then the secondary text after
// " - " in its own colour.
ZOL_INTERNAL void paint_listrow_text(juce::Graphics &g, int width, int height, juce::Colour fill,
                                     const juce::Image *icon, const juce::String &main,
                                     juce::Colour mainColour, const juce::String &secondary,
                                     juce::Colour secondaryColour, const juce::Font &font);

// One row of the flattened list.
struct ZOL_INTERNAL HierarchicalListRow {
    enum Kind { headerRow, entryRow, showMoreRow } kind;
    void *section;
    int index;  // the entry's index in its section; -1 for others
};

class ZOL_INTERNAL HierarchicalListBox : public juce::ListBox, private juce::ListBoxModel {
public:
    HierarchicalListBox(const juce::String &name, HierarchicalListBoxModel *model);
    ~HierarchicalListBox() override;
    HierarchicalListBoxModel *getHierarchicalModel() const { return model; }
    // Builds the rows again from the model.
    void refresh();
    const std::vector<HierarchicalListRow> &getRows() const { return rows; }
    static constexpr const char *showMoreText = "Show More";

private:
    int getNumRows() override { return static_cast<int>(rows.size()); }
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int> &selected) override;

    HierarchicalListBoxModel *model;  // owned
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
