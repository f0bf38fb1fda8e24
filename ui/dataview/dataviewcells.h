// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell components a data view component puts in its list's cells: a check box whose state
   is the cell's integer value, a text editor (with a "choose" button for files or folders when
   the options ask for one) that sends its text when Return is pressed or focus leaves, and a
   menu cell, and a colour swatch whose popup edits the cell's colour. Each knows its column
   and row id, so a refresh for the same row id keeps it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_jdataview.h"

class DataViewComponent;

class ZOL_INTERNAL DataViewCell {
public:
    DataViewCell(t_symbol *c, t_rowref r, int32_t k, int32_t o)
        : column(c), row(r), kind(k), options(o)
    {
    }
    virtual ~DataViewCell() = default;
    DataViewCell(const DataViewCell &) = delete;
    DataViewCell &operator=(const DataViewCell &) = delete;

    virtual juce::Component &component() = 0;
    /* Reads its value or text from the client again; then the row id is settled. */
    virtual void updateFromClient(DataViewComponent &) {}
    virtual void updateFinished() {}
    virtual bool isEditing() const { return false; }
    virtual void beginEditing() {}
    /* Starts the cell's action from the keyboard; whether the cell took it. */
    virtual bool activate() { return false; }
    /* Closes a popup the cell opened, without committing anything more. */
    virtual void closePopup() {}

    t_symbol *const column;
    const t_rowref row;
    const int32_t kind, options;
};

/* A new cell component of the kind (check box, text editor, colour or menu); null for the
   others. */
ZOL_INTERNAL std::unique_ptr<DataViewCell> createCellComponent(DataViewComponent &view,
                                                              int32_t kind, int32_t options,
                                                              t_symbol *column, t_rowref row);
