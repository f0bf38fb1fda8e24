// SPDX-License-Identifier: GPL-3.0-or-later
/* What a table view asks of each of its views: take a notification, repaint, and answer the
   selection, scroll and editor questions. Each view holds its own selection here, changed by
   the table's selection calls only, so every view keeps it the same way. The data view
   component is one; tests record.
   A sink knows its table only weakly: once the table is freed, table() answers null, so a
   view that outlives its table never reaches it. Main thread. */
#pragma once

#include <memory>
#include <set>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jdataview.h"

class ZOL_INTERNAL DataViewSink {
public:
    DataViewSink() = default;
    DataViewSink(const DataViewSink &) = delete;
    DataViewSink &operator=(const DataViewSink &) = delete;
    /* Leaves its table's views when the table still lives. */
    virtual ~DataViewSink();

    /* A change of the table, by name, with its data (a t_jdataview_cell, a column, a row id or
       nothing, as the name says). */
    virtual void handleNotification(t_object *table, t_symbol *name, void *data) = 0;
    /* The patcher view the sink shows the table in; null for none. */
    virtual t_object *getPatcherView() const = 0;
    /* The table is being freed: the sink shows nothing more and sends nothing. */
    virtual void detach() {}
    /* Coalesced repaint, for colours set through their attributes. */
    virtual void refresh() {}

    /* Questions the table passes on to its first view. */
    virtual void setScrollBarsShown(bool /*vertical*/, bool /*horizontal*/) {}
    /* A scroll bar's whole range low .. high and its visible start and size; false when the
       view has no such scroll bar. */
    virtual bool getScrollValues(bool /*vertical*/, double & /*low*/, double & /*high*/,
                                 double & /*start*/, double & /*size*/) const
    {
        return false;
    }
    /* Shows start .. start + size (size never below 0). */
    virtual void setScrollRange(bool /*vertical*/, double /*start*/, double /*size*/) {}
    /* Scrolls the cell (row -1: no row; column -1: no column) or the section into view. */
    virtual void scrollToCell(const t_jdataview_cell & /*cell*/) {}
    virtual void scrollToSection(t_jdataview_section * /*section*/) {}
    /* The id of the column at a place of its header, hidden ones counted; 0 past the end. A
       view whose header follows the table's order answers 0 everywhere. */
    virtual t_atom_long headerColumnId(int32_t /*position*/) const { return 0; }
    /* Its open cell editor, when that has the keyboard focus. */
    virtual bool cellEditorHasFocus() const { return false; }
    virtual bool cellEditorHasSelectedText() const { return false; }
    virtual void cellEditorCopy() {}
    virtual void cellEditorCut() {}
    virtual void cellEditorPaste() {}
    virtual double scrollPosition() const { return 0; }
    virtual bool isEditing() const { return false; }
    /* The id of the column its header shows sorted (either way), 0 for none. */
    virtual t_atom_long sortColumnId() const { return 0; }
    /* Closes any pop-up editor or menu without committing it. */
    virtual void endModalEditing() {}

    /* Its selected rows; the table changes them and then calls selectionChanged. */
    const std::set<t_rowref> &selection() const { return selected; }
    bool isSelected(t_rowref row) const { return selected.count(row) != 0; }
    void setSelection(std::set<t_rowref> rows)
    {
        selected = std::move(rows);
        selectionChanged();
    }
    virtual void selectionChanged() {}
    /* Its selected rows in the table's section and row order: a new null-terminated block the
       caller frees, null when none is selected. */
    t_rowref *getSelectedRowIds() const;
    int32_t getNumSelectedRows() const { return static_cast<int32_t>(selected.size()); }
    bool hasSelectedRows() const { return !selected.empty(); }
    /* A section's rows as a new null-terminated block the caller frees, their number in count;
       null for a section not of its table. */
    t_rowref *getAllRowIds(t_jdataview_section *section, int32_t *count) const;
    /* Appends each column of its header in header order: its name with its width, 0 for a
       hidden one. A sink without a header of its own answers the table's columns. */
    virtual void saveColumnWidths(t_dictionary *widths) const;

    /* The table this sink was added to, null before that and once it was freed. */
    t_object *liveTable() const { return life.expired() ? nullptr : owner; }
    /* Set by the table when it adds or drops the sink. */
    void bindTable(t_object *table, std::weak_ptr<void> alive)
    {
        owner = table;
        life = std::move(alive);
    }
    void unbindTable()
    {
        owner = nullptr;
        life.reset();
    }

private:
    t_object *owner = nullptr;
    std::weak_ptr<void> life;
    std::set<t_rowref> selected;
};
