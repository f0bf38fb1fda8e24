// SPDX-License-Identifier: GPL-3.0-or-later
/* The sectioned table list box: row mapping, the toolkit table model calls passed on by
   section, keys, selection by section and the per-cell hover reports. Main thread. */
#include "ui/dataview/HierarchicalTableListBox.h"

#include <algorithm>

#include "ui/dataview/HTLBSectionHeaderComponent.h"
#include "ui/dataview/HierarchicalTableHeaderComponent.h"

// Presents a model made of sections to the toolkit as one flat table. The toolkit's row count
// triggers a measurement of all sections, and the resulting start rows are kept and used to turn
// flat rows into section rows and back. Painting, clicks, keys and selection go through that
// mapping before they reach the sectioned model. Whoever changes the sections, their openness or
// their row counts must call updateContent afterwards, or the kept starts go stale. A separate
// mouse listener feeds the hover reports.
HierarchicalTableListBox::HierarchicalTableListBox(const juce::String &name,
                                                   HierarchicalTableListBoxModel *model)
    : juce::TableListBox(name, nullptr), sectioned(model)
{
    // The base was built with no model, because this object could not yet answer calls as one.
    setModel(this);
    if (sectioned) {
        // At least 1, whatever the model reports, so that rows have a height.
        setRowHeight(std::max(1, sectioned->getRowHeight()));
        getViewport()->setSingleStepSizes(20, getRowHeight());
        updateContent();
    }
    setHeader(std::make_unique<HierarchicalTableHeaderComponent>(*this));
    // The true covers nested children as well, so events over cells and their own components reach
    // the listener.
    addMouseListener(&hover, true);
}

HierarchicalTableListBox::~HierarchicalTableListBox()
{
    // The listener is a member and is destroyed before the base component, so it must be taken off
    // first.
    removeMouseListener(&hover);
    // Cleared before the toolkit lets go of its model, so a call arriving during teardown finds no
    // sectioned model. The model itself is not deleted here.
    sectioned = nullptr;
    setModel(nullptr);
}

int HierarchicalTableListBox::rowsShownIn(void *section) const
{
    const int count = sectioned->getNumRowsInSection(section);
    const int limit = sectioned->getSectionRowLimit(section);
    // A limit of 0 means no limit. With 12 rows and a limit of 5 this gives 5, or 12 once the
    // section is expanded; with 4 rows it gives 4.
    if (limit != 0 && limit < count && !sectioned->isSectionExpanded(section)) return limit;
    return count;
}

int HierarchicalTableListBox::rowsOccupiedBy(void *section) const
{
    if (!sectioned) return 0;
    const int header = sectioned->isSectionHeaderVisible(section) ? 1 : 0;
    // An open section with a visible header and 5 shown rows takes 6; closed it takes 1, or 0
    // without a header.
    return header + (sectioned->isSectionOpen(section) ? rowsShownIn(section) : 0);
}

// Sections taking 3, 0 and 4 rows give the starts 0, 3, 3 and 7, the last being the total. It is
// const because the lookups that may trigger it are const; the layout is mutable.
void HierarchicalTableListBox::measure() const
{
    sections.starts.clear();
    sections.indexOf.clear();
    // Set even without a model, so an empty layout counts as measured and is not tried again at
    // each lookup.
    sections.valid = true;
    if (!sectioned) return;
    const int count = sectioned->getNumSections();
    int start = 0;
    for (int i = 0; i < count; ++i) {
        void *section = sectioned->getSection(i);
        sections.starts.push_back(start);
        // If the model lists the same section twice, emplace keeps the first index.
        sections.indexOf.emplace(section, i);
        start += rowsOccupiedBy(section);
    }
    sections.starts.push_back(start);
}

const HierarchicalTableListBox::Layout &HierarchicalTableListBox::layout() const
{
    // Only the first lookup before any row count measures here; later refreshes come from
    // getNumRows.
    if (!sections.valid) measure();
    return sections;
}

std::optional<HierarchicalTableListBox::Place> HierarchicalTableListBox::placeOfRow(
    int flatRow) const
{
    if (!sectioned || flatRow < 0) return std::nullopt;
    const std::vector<int> &starts = layout().starts;
    if (starts.empty() || flatRow >= starts.back()) return std::nullopt;
    // The last section starting at or before the row; empty sections before it start there too.
    const auto after = std::upper_bound(starts.begin(), starts.end() - 1, flatRow);
    // The search leaves out the final total. With starts 0, 3, 3 and 7, row 3 finds the entry
    // after index 2, so i is 2 and the empty section at index 1 is passed over. The first start is
    // 0, so i cannot fall below 0.
    const int i = static_cast<int>(after - starts.begin()) - 1;
    const int start = starts[static_cast<size_t>(i)];
    void *section = sectioned->getSection(i);
    const bool header = sectioned->isSectionHeaderVisible(section);
    if (header && flatRow == start) return Place{section, i, -1, true};
    // In a section starting at 3 with a header, flat row 5 is the section's row 1.
    return Place{section, i, flatRow - start - (header ? 1 : 0), false};
}

// The reverse of placeOfRow: with a start of 3 and a header, row 1 gives flat row 5. The row is
// not checked against the shown count, so the caller must pass one that is shown.
int HierarchicalTableListBox::rowForSectionRow(void *section, int row) const
{
    if (!sectioned) return 0;
    const Layout &known = layout();
    const auto found = known.indexOf.find(section);
    if (found == known.indexOf.end()) return 0;
    if (!sectioned->isSectionOpen(section)) return -1;
    return known.starts[static_cast<size_t>(found->second)] +
           (sectioned->isSectionHeaderVisible(section) ? 1 : 0) + row;
}

bool HierarchicalTableListBox::isSectionRowSelected(void *section, int row) const
{
    // A closed section gives -1, which is never selected.
    return isRowSelected(rowForSectionRow(section, row));
}

juce::Component *HierarchicalTableListBox::getRowComponentForSectionRow(void *section,
                                                                        int row) const
{
    const int flat = rowForSectionRow(section, row);
    // The toolkit gives null as well for a row that has no component at the moment, such as one
    // scrolled out of view.
    return flat >= 0 ? getComponentForRowNumber(flat) : nullptr;
}

juce::Component *HierarchicalTableListBox::getCellComponentForSectionRow(void *section, int row,
                                                                         int columnId) const
{
    const int flat = rowForSectionRow(section, row);
    return flat >= 0 ? getCellComponent(columnId, flat) : nullptr;
}

void HierarchicalTableListBox::scrollToSectionRow(void *section, int row)
{
    const int flat = rowForSectionRow(section, row);
    if (flat >= 0) scrollToEnsureRowIsOnscreen(flat);
}

void HierarchicalTableListBox::toggleSectionRowSelection(void *section, int row)
{
    if (!sectioned || !sectioned->isSectionOpen(section)) return;
    const int flat = rowForSectionRow(section, row);
    if (flat < 0) return;
    // The last false keeps the other selected rows, so this changes one row only.
    if (isRowSelected(flat)) deselectRow(flat);
    else selectRow(flat, false, false);
}

/* Each selected range is cut where it crosses into another section, so every row keeps its
   own section (a range running over a header row loses only the header). */
std::vector<HierarchicalTableListBox::SectionRows> HierarchicalTableListBox::
    getSelectedRowsInSection(const juce::SparseSet<int> &selected) const
{
    std::vector<SectionRows> result;
    if (!sectioned) return result;
    for (int r = 0; r < selected.getNumRanges(); ++r) {
        const juce::Range<int> range = selected.getRange(r);
        // The loop moves flat on itself, by one for a header and by a whole run for data rows.
        for (int flat = range.getStart(); flat < range.getEnd();) {
            const std::optional<Place> place = placeOfRow(flat);
            if (!place) break;  // past the last section: nothing further is a row
            if (place->header) {
                ++flat;
                continue;
            }
            // The rest of this section's shown rows, clipped to the range.
            const int left = rowsShownIn(place->section) - place->row;
            // Take two sections, each with a header and 2 rows, and a selected range from 1 up to
            // 5. Flat row 1 gives a run of 2 rows in the first section; row 3 is a header; row 4
            // gives a run of 1, cut by the range's end.
            const int length = std::min(left, range.getEnd() - flat);
            // Separate ranges within one section join the same entry, as the ranges come in
            // ascending order.
            if (result.empty() || result.back().section != place->section)
                result.push_back({place->section, {}});
            result.back().rows.addRange({place->row, place->row + length});
            // Moves on by at least one row, so the loop ends even if the model now reports fewer
            // rows than were measured.
            flat += std::max(1, length);
        }
    }
    return result;
}

bool HierarchicalTableListBox::keyPressed(const juce::KeyPress &key)
{
    // The toolkit has first claim on keys such as the arrows; the model sees only what it leaves.
    if (juce::TableListBox::keyPressed(key)) return true;
    const int last = getLastRowSelected();
    // The last selected row may have been deselected since; the key then counts as pressed on no
    // row.
    return keyPressedOnRow(key, isRowSelected(last) ? last : -1);
}

bool HierarchicalTableListBox::keyPressedOnRow(const juce::KeyPress &key, int flatRow)
{
    if (!sectioned) return false;
    const std::optional<Place> place = placeOfRow(flatRow);
    if (!place) return sectioned->keyPressedWithoutRow(key);
    // On a header row the model is called with the section and row -1.
    return sectioned->keyPressedOnRow(key, place->section, place->row);
}

bool HierarchicalTableListBox::ignoresKeyFocus()
{
    return sectioned && sectioned->ignoresKeyFocus();
}

void HierarchicalTableListBox::paintBackground(juce::Graphics &g, int x, int y, int width,
                                               int height)
{
    if (sectioned) sectioned->paintBackground(g, x, y, width, height);
}

/* The toolkit asks first in every content update: the sections are measured again here. */
int HierarchicalTableListBox::getNumRows()
{
    measure();
    return sections.starts.empty() ? 0 : sections.starts.back();
}

void HierarchicalTableListBox::paintRowBackground(juce::Graphics &g, int row, int width,
                                                  int height, bool selected)
{
    const std::optional<Place> place = placeOfRow(row);
    // Header rows are skipped because their bar paints its own ground. A place is found only when
    // there is a model, so no separate null check is needed.
    if (place && !place->header)
        sectioned->paintRowBackground(g, place->section, place->row, width, height, selected);
}

void HierarchicalTableListBox::paintCell(juce::Graphics &g, int row, int columnId, int width,
                                         int height, bool selected)
{
    const std::optional<Place> place = placeOfRow(row);
    if (place && !place->header)
        sectioned->paintCell(g, place->section, place->row, columnId, width, height, selected);
}

/* A header row gets a fresh header bar in its first visible column only; a data row's old
   header bar goes before the model sees the cell. */
juce::Component *HierarchicalTableListBox::refreshComponentForCell(int row, int columnId,
                                                                   bool selected,
                                                                   juce::Component *existing)
{
    // The toolkit hands over the old component, so each path must delete it, or release it to the
    // model, which then owns it.
    std::unique_ptr<juce::Component> old(existing);
    if (!sectioned) return nullptr;
    const std::optional<Place> place = placeOfRow(row);
    if (place && place->header) {
        old.reset();
        // The single bar stretches over the whole list, so the other columns stay empty.
        if (columnId != getHeader().getColumnIdOfIndex(0, true)) return nullptr;
        return std::make_unique<HTLBSectionHeaderComponent>(*this, row, selected, *sectioned,
                                                            place->section)
            .release();
    }
    // Rows are reused: one that showed a header may now show data, and the model must not be given
    // a component it did not make.
    if (dynamic_cast<HTLBSectionHeaderComponent *>(old.get())) old.reset();
    // A row in no section still reaches the model, with a null section and row 0, so that it can
    // deal with the old component.
    if (!place) return sectioned->refreshComponentForCell(nullptr, 0, columnId, selected,
                                                          old.release());
    return sectioned->refreshComponentForCell(place->section, place->row, columnId, selected,
                                              old.release());
}

void HierarchicalTableListBox::cellClicked(int row, int columnId, const juce::MouseEvent &e)
{
    const std::optional<Place> place = placeOfRow(row);
    if (place && !place->header) sectioned->cellClicked(place->section, place->row, columnId, e);
}

void HierarchicalTableListBox::cellDoubleClicked(int row, int columnId, const juce::MouseEvent &e)
{
    const std::optional<Place> place = placeOfRow(row);
    if (place && !place->header)
        sectioned->cellDoubleClicked(place->section, place->row, columnId, e);
}

void HierarchicalTableListBox::backgroundClicked(const juce::MouseEvent &e)
{
    if (sectioned) sectioned->backgroundClicked(e);
}

void HierarchicalTableListBox::sortOrderChanged(int columnId, bool forwards)
{
    if (sectioned) sectioned->sortOrderChanged(columnId, forwards);
}

int HierarchicalTableListBox::getColumnAutoSizeWidth(int columnId)
{
    if (!sectioned) return 0;
    // Starting from 0 means that no sections, or no positive widths, give 0, which the header
    // ignores.
    int widest = 0;
    const int count = sectioned->getNumSections();
    for (int i = 0; i < count; ++i)
        widest = std::max(widest,
                          sectioned->getColumnAutoSizeWidth(sectioned->getSection(i), columnId));
    return widest;
}

juce::String HierarchicalTableListBox::getCellTooltip(int row, int columnId)
{
    const std::optional<Place> place = placeOfRow(row);
    if (!place || place->header) return {};
    return sectioned->getCellTooltip(place->section, place->row, columnId);
}

void HierarchicalTableListBox::selectedRowsChanged(int lastRowSelected)
{
    if (!sectioned) return;
    const std::optional<Place> place = placeOfRow(lastRowSelected);
    // A selected header row counts as no selection for the model.
    if (place && !place->header) sectioned->selectedRowChanged(place->section, place->row);
    else sectioned->selectionCleared();
}

void HierarchicalTableListBox::deleteKeyPressed(int lastRowSelected)
{
    if (!sectioned) return;
    const std::optional<Place> place = placeOfRow(lastRowSelected);
    // With no row, the delete key goes through the general key call; a header row goes to the row
    // call below with row -1.
    if (!place) sectioned->keyPressedWithoutRow(juce::KeyPress(juce::KeyPress::deleteKey));
    else sectioned->deleteKeyPressed(place->section, place->row);
}

void HierarchicalTableListBox::returnKeyPressed(int lastRowSelected)
{
    const std::optional<Place> place = placeOfRow(lastRowSelected);
    if (place) sectioned->returnKeyPressed(place->section, place->row);
}

/* The model describes one section's rows: those of the last selected section. */
juce::var HierarchicalTableListBox::getDragSourceDescription(const juce::SparseSet<int> &selected)
{
    const std::vector<SectionRows> rows = getSelectedRowsInSection(selected);
    if (!sectioned || rows.empty()) return {};
    // The last entry is the lowest section in the list, not the one clicked last, since the groups
    // follow flat order.
    return sectioned->getDragSourceDescription(rows.back().section, rows.back().rows);
}

/* The row under the pointer from where the event is, so entering a cell's own component
   inside the same row reports nothing new; the exit names the column the entry named, as a
   row reports it. */
void HierarchicalTableListBox::trackHover(const juce::MouseEvent &e, bool moved)
{
    if (!sectioned) return;
    // The event may come from any nested child, so its position is first brought into the list's
    // coordinates.
    const juce::Point<int> at = getLocalPoint(e.eventComponent, e.getPosition());
    int row = -1, column = 0;
    // The viewport leaves out the column header, so a pointer over it counts as on no row.
    if (getViewport()->getBounds().contains(at) && contains(at)) {
        row = getRowContainingPosition(at.x, at.y);
        if (row >= 0) column = getHeader().getColumnIdAtX(getHeader().getLocalPoint(this, at).x);
    }
    const std::optional<Place> place = placeOfRow(row);
    if (!place || place->header) row = -1;
    // Moving to another column of the same row sends a move with the new column, but no exit or
    // enter.
    if (row == hoveredRow) {
        if (moved && row >= 0) sectioned->cellMouseMove(place->section, place->row, column, e);
        return;
    }
    if (hoveredRow >= 0) {
        // Looked up again because the sections may have been measured anew since the row was
        // entered; a row that is now a header or gone gets no exit.
        const std::optional<Place> left = placeOfRow(hoveredRow);
        if (left && !left->header)
            sectioned->cellMouseExit(left->section, left->row, hoveredColumn, e);
    }
    // Stored after the exit and before the enter. Going from row 2, column 1 to row 3, column 4
    // reports the exit with column 1, then the enter with column 4.
    hoveredRow = row;
    hoveredColumn = column;
    if (row >= 0) sectioned->cellMouseEnter(place->section, place->row, column, e);
}
