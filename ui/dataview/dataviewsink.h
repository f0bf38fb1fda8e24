// SPDX-License-Identifier: GPL-3.0-or-later
/* What a table view asks of each of its views: take a notification, repaint, and answer the
   selection, scroll and editor questions. The data view component is one; tests record.
   A sink knows its table only weakly: once the table is freed, table() answers null, so a
   view that outlives its table never reaches it. Main thread. */
#pragma once

#include <memory>

#include "platform/internal_api.h"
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
    virtual int32_t selectedRowCount() const { return 0; }
    virtual void setScrollBarsShown(bool /*vertical*/, bool /*horizontal*/) {}
    virtual double scrollPosition() const { return 0; }
    virtual bool isEditing() const { return false; }
    /* The id of the column its header shows sorted (either way), 0 for none. */
    virtual t_atom_long sortColumnId() const { return 0; }
    /* Closes any pop-up editor or menu without committing it. */
    virtual void closeEditors() {}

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
};
