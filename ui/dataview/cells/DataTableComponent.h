// SPDX-License-Identifier: GPL-3.0-or-later
/* The common base of the interactive components a data view component puts in its cells (check
   box, text, slider, colour, menu), the factory that makes one for a kind the client asks for,
   and what they draw and place alike: the row divider, the stepper marker and a menu opened with
   its ticked item over the cell. A cell component knows its data view component, its cell
   (section, row index, column id), the client's row id and the options word; entering or leaving
   any of its children reaches its own handlers. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "zol_jdataview.h"

class DataViewComponent;
class DataTableComponent;

/* Hands the enter and exit of every nested child on to the cell. */
class ZOL_INTERNAL DataTableMouseListener : public juce::MouseListener {
public:
    explicit DataTableMouseListener(DataTableComponent &cell) : cell(cell) {}
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

private:
    DataTableComponent &cell;
};

class ZOL_INTERNAL DataTableComponent : public juce::Component {
public:
    DataTableComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    ~DataTableComponent() override;

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    /* The row divider when the table shows them; subclasses that paint call it last. */
    void paint(juce::Graphics &g) override;
    void resized() override {}

    virtual void updateFinished() {}
    /* Reads the cell's value from the client and shows it. */
    virtual void updateFromClient() = 0;
    /* Default: the data view component's click on this cell (selection, "selected"). */
    virtual void handleCellClick();
    /* A press still held 200 ms after it began. */
    virtual void handleCellHold() {}
    virtual void handleCellContextClick();
    /* Starts the cell's action from the keyboard; whether the cell took it. */
    virtual bool activate() { return false; }
    virtual void setRowId(t_rowref id) { rowId = id; }
    virtual t_rowref getRowId() const { return rowId; }
    /* Takes the text as the cell's new value. */
    virtual void commitText(juce::String) {}
    virtual void beginEditing() {}
    virtual bool isEditing() const { return false; }
    /* The column paints this cell itself. */
    virtual bool hasCustomPaint() const { return false; }
    /* Closes a popup the cell opened, committing nothing more. */
    virtual void closePopup() {}

    /* Fewer than 50 ms since it was made (or since restartCreationTime). */
    bool isRecentlyCreated() const;
    void restartCreationTime();

    void setCell(void *section, int row, int columnId);
    /* The cell placed again where its row id now is (nowhere when the row has gone). */
    void placeByRowId();
    void *getSection() const { return section; }
    int getRow() const { return row; }
    int getColumnId() const { return columnId; }
    int32_t getOptions() const { return options; }
    t_symbol *getArgument() const { return argument; }
    /* The kind the factory made it as. */
    int32_t getKind() const { return kind; }
    void setKind(int32_t k) { kind = k; }
    /* Null once the data view component has gone. */
    DataViewComponent *getView() const { return view.getComponent(); }
    /* The name of its column, null when there is none (or no view). */
    t_symbol *getColumnName() const;

    /* Two triangles, up and down, at x in the theme's posted-text colour. */
    static void drawStepperArrows(juce::Graphics &g, float x, int height);

private:
    juce::Component::SafePointer<DataViewComponent> view;
    void *section = nullptr;
    int row = -1, columnId = -1;
    t_rowref rowId = nullptr;
    int32_t options;
    std::unique_ptr<DataTableMouseListener> mouseListener;
    uint32_t creationTime = 0;
    t_symbol *argument;
    int32_t kind = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DataTableComponent)
};

/* A new component of kind 1 to 5 with the options and argument, disabled with 0x1000; null
   for kind 0 and every other kind. The caller owns it. */
ZOL_INTERNAL std::unique_ptr<DataTableComponent> createCellComponent(DataViewComponent *view,
                                                                    int32_t kind,
                                                                    int32_t options,
                                                                    t_symbol *argument);

/* The screen area at which a menu opens so that its ticked item (index among the items above
   it, below headers section headers) lies over area: moved right by xOffset, up by the items
   above, one pixel high. */
ZOL_INTERNAL juce::Rectangle<int> positionMenuOverCell(juce::Rectangle<int> area, int index,
                                                       int xOffset, int fontHeight, int headers);

/* The room, in atoms, of the buffer a client fills with a cell's menu items. */
inline constexpr t_atom_long cellMenuRoom = 512;

/* A client's answer to "getcellmenu": the items (cellMenuRoom of room), their count, the ticked
   index and the flags the client allocated, freed with the answer. */
struct ZOL_INTERNAL CellMenuAnswer {
    CellMenuAnswer() = default;
    CellMenuAnswer(const CellMenuAnswer &) = delete;
    CellMenuAnswer &operator=(const CellMenuAnswer &) = delete;
    ~CellMenuAnswer();
    std::vector<t_atom> items;
    t_atom_long count = 0, ticked = -1;
    char *flags = nullptr;
};

/* Asks "getcellmenu" of the cell of column and row, the count on entry countIn; the count
   answered is clamped to 0..most (most at most cellMenuRoom). None when the client does not
   answer. */
ZOL_INTERNAL void ask_cell_menu(t_object *client, t_symbol *column, t_rowref row,
                                t_atom_long countIn, t_atom_long most, CellMenuAnswer &answer);
