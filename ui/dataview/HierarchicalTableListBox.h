// SPDX-License-Identifier: GPL-3.0-or-later
/* A table list box whose flat rows are grouped into sections: each section may show a header
   row (a full-width bar with a triangle, name and a "more rows" link) and, when open, its rows
   up to the section's row limit. The list box is its own toolkit table model: it maps every
   flat row to (section, row within it) by walking the model's sections from the first, and
   passes each call on to the sectioned model. It also reports the cell under the pointer as it
   enters, moves over and leaves cells, which the toolkit's table model has no hook for. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/internal_api.h"
#include "ui/dataview/HierarchicalTableListBoxModel.h"

class ZOL_INTERNAL HierarchicalTableListBox : public juce::TableListBox,
                                              public juce::TableListBoxModel {
public:
    /* Where a flat row falls: its section (and that section's place in the model's order) and
       its row within the section; header is true for the section's header row (row -1). */
    struct Place {
        void *section = nullptr;
        int sectionIndex = -1;
        int row = -1;
        bool header = false;
    };
    /* The rows of one section taken from a selection of flat rows. */
    struct SectionRows {
        void *section = nullptr;
        juce::SparseSet<int> rows;
    };

    HierarchicalTableListBox(const juce::String &name, HierarchicalTableListBoxModel *model);
    ~HierarchicalTableListBox() override;

    HierarchicalTableListBoxModel *getSectionedModel() const { return sectioned; }

    /* Rows a section takes in the flat list: its header when shown, its shown rows when
       open. */
    int rowsOccupiedBy(void *section) const;
    /* The section's rows shown while it is open: the limit applies unless expanded. */
    int rowsShownIn(void *section) const;
    /* Nothing for a row in no section. */
    std::optional<Place> placeOfRow(int flatRow) const;
    /* The flat row of a section's row: -1 for a closed section, 0 for one the model has not. */
    int rowForSectionRow(void *section, int row) const;
    bool isSectionRowSelected(void *section, int row) const;
    juce::Component *getRowComponentForSectionRow(void *section, int row) const;
    juce::Component *getCellComponentForSectionRow(void *section, int row, int columnId) const;
    void scrollToSectionRow(void *section, int row);
    /* Nothing for a row of a closed section. */
    void toggleSectionRowSelection(void *section, int row);
    /* The selected data rows grouped by their own sections, in flat order; header rows and
       rows of no section are left out. */
    std::vector<SectionRows> getSelectedRowsInSection(const juce::SparseSet<int> &selected) const;

    /* Key on a flat row (-1: none): the model's row call, or its no-row call. */
    virtual bool keyPressedOnRow(const juce::KeyPress &key, int flatRow);
    virtual bool ignoresKeyFocus();
    virtual void paintBackground(juce::Graphics &g, int x, int y, int width, int height);
    bool keyPressed(const juce::KeyPress &key) override;

    // The toolkit's table model, answered by mapping rows to sections.
    int getNumRows() override;
    void paintRowBackground(juce::Graphics &g, int row, int width, int height,
                            bool selected) override;
    void paintCell(juce::Graphics &g, int row, int columnId, int width, int height,
                   bool selected) override;
    juce::Component *refreshComponentForCell(int row, int columnId, bool selected,
                                             juce::Component *existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent &e) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent &e) override;
    void backgroundClicked(const juce::MouseEvent &e) override;
    void sortOrderChanged(int columnId, bool forwards) override;
    int getColumnAutoSizeWidth(int columnId) override;
    juce::String getCellTooltip(int row, int columnId) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void deleteKeyPressed(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int> &selected) override;

private:
    /* Follows the pointer over the rows and reports cell enter, move and exit. */
    class CellHover : public juce::MouseListener {
    public:
        explicit CellHover(HierarchicalTableListBox &owner) : list(owner) {}
        void mouseEnter(const juce::MouseEvent &e) override { list.trackHover(e, false); }
        void mouseMove(const juce::MouseEvent &e) override { list.trackHover(e, true); }
        void mouseExit(const juce::MouseEvent &e) override { list.trackHover(e, false); }

    private:
        HierarchicalTableListBox &list;
    };
    void trackHover(const juce::MouseEvent &e, bool moved);
    /* Where each section starts in the flat list, found again whenever the toolkit counts the
       rows (each content update does first), so painting does not walk every section. */
    struct Layout {
        bool valid = false;
        std::vector<int> starts;  // one per section, and the total after the last
        std::unordered_map<void *, int> indexOf;
    };
    void measure() const;
    const Layout &layout() const;

    HierarchicalTableListBoxModel *sectioned;
    mutable Layout sections;
    CellHover hover{*this};
    int hoveredRow = -1, hoveredColumn = 0;  // the cell last entered, reported again on exit

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HierarchicalTableListBox)
};
