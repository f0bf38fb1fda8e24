// SPDX-License-Identifier: GPL-3.0-or-later
/* One patcher view's picture of a table view: a header of column labels over striped rows,
   each cell painted as the client's text or holding the check box, text editor or menu the
   client's row component message asks for. It reads everything from the table and its client at each
   rebuild and paint; a click selects rows in the table. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "ui/dataview/jdataview.h"

class ZOL_INTERNAL DataViewComponent : public juce::Component,
                                       public DataViewSink,
                                       private juce::AsyncUpdater {
public:
    DataViewComponent(t_object *table, t_object *patcherView);
    ~DataViewComponent() override;

    t_object *getPatcherView() const override { return patcherView; }
    t_object *getTable() const { return table; }
    /* The table is going away: the component shows nothing more and sends nothing. */
    void detach() override;
    /* Structure changes rebuild, the others repaint. */
    void handleNotification(t_object *table, t_symbol *name, void *data) override;
    /* Rows, columns or enabled states changed: cell components are made, reused or deleted. */
    void rebuild();
    /* Coalesced repaint. */
    void refresh() override { triggerAsyncUpdate(); }
    t_atom_long sortColumnId() const override;
    void selectionChanged() override { refresh(); }
    /* The focused text editor of one of its cells answers the clipboard calls. */
    bool cellEditorHasFocus() const override;
    bool cellEditorHasSelectedText() const override;
    void cellEditorCopy() override;
    void cellEditorCut() override;
    void cellEditorPaste() override;

    int headerHeight() const;
    int rowHeight() const;
    /* The painted width of a column; the rightmost takes the rest when the table says so. */
    int columnWidth(int index) const;
    juce::Rectangle<int> cellBounds(int rowIndex, int columnIndex) const;
    /* The row index at a y position, -1 outside the rows. */
    int rowAt(int y) const;
    /* The component in a cell, null for a text cell. */
    juce::Component *cellComponent(t_symbol *column, t_rowref row) const;

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    /* The column index at an x position, -1 right of the columns. */
    int columnAt(int x) const;
    /* A cell's text, colour and style as the client answers them. */
    juce::String cellText(t_symbol *column, t_rowref row) const;
    juce::Colour cellColour(t_symbol *column, t_rowref row) const;
    juce::Font cellFont(t_symbol *column, t_rowref row) const;

    /* Sends a cell's new value to the client's value message of the column. */
    void sendValue(t_symbol *column, t_rowref row, int32_t ac, t_atom *av);

private:
    struct Cell {
        t_rowref row;
        t_symbol *column;
        int32_t kind;
        int32_t options;
        std::unique_ptr<juce::Component> component;
    };
    void handleAsyncUpdate() override { repaint(); }
    juce::TextEditor *focusedEditor() const;
    void layoutCells();
    void updateCell(Cell &cell, bool enabled);
    juce::Font font() const;
    juce::Colour rowColour(t_rowref row, int displayRow) const;
    void paintCellGround(juce::Graphics &g, t_symbol *column, t_rowref row, int displayRow,
                         int columnIndex, juce::Colour ground) const;

    t_object *table;
    t_object *patcherView;
    std::vector<Cell> cells;
    t_jcolumn *sortedBy = nullptr;  // the table's, from its last "sortcolumn"

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DataViewComponent)
};
