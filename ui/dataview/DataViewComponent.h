// SPDX-License-Identifier: GPL-3.0-or-later
/* One patcher view's picture of a table view: a sectioned table list box whose header holds
   the table's columns and whose rows are the table's sections and rows. The component is the
   list's sectioned model: it answers sections, rows, colours and cell components from the
   table and its client, turns each notification of the table into an update of the list and
   passes it on to the objects attached to the table, paints row grounds, cells and the bands
   below the last row, and follows its patcher's size when the table auto-sizes. Clicks and
   keys select rows by the list's own rules, and the table takes the list's selection; the
   pointer over cells is told to the client, with a badge over cells of columns that show one,
   and captions float over the header. Cell components read and write their cell through it
   (DataViewComponent_interaction.cpp). What is dropped on it goes to the object the client names as its
   drag receiver; a client may paint a column's cells itself, and paint over all cells. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

#include "ui/dataview/DataViewHeaderLook.h"
#include "ui/dataview/HierarchicalTableListBox.h"
#include "ui/dataview/HierarchicalTableListBoxModel.h"
#include "ui/dataview/jdataview.h"
#include "ui/widgets/dragrecipient.h"
#include "zol_jpopupmenu.h"

/* A table's colour (red, green, blue, alpha from 0 to 1) as the toolkit's. */
inline juce::Colour dataview_colour(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

class DataTableComponent;
class DataViewClickScreenComponent;
class InfoButtonComponent;
class TableHeaderCaptionTracker;

class ZOL_INTERNAL DataViewComponent : public juce::Component,
                                       public DataViewSink,
                                       public HierarchicalTableListBoxModel,
                                       private juce::ComponentListener,
                                       private juce::TableHeaderComponent::Listener,
                                       public DragRecipient,
                                       private juce::AsyncUpdater {
public:
    /* The list is made here, then set up for the patcher view. */
    DataViewComponent(t_object *table, t_object *patcherView);
    /* Font, row and header heights and scroll bars from the table; a patcher view that
       answers "patchercomponent" is followed in size. */
    void setUpForView(t_object *patcherView);
    ~DataViewComponent() override;

    t_object *getPatcherView() const override { return patcherView; }
    t_object *getTable() const { return table; }
    HierarchicalTableListBox &getListBox() const { return *list; }
    const juce::Font &getFont() const { return font; }
    /* The table or the patcher view is going away: nothing is followed or sent any more. */
    void detach() override;
    /* The cell with a popup open closes it, without committing. */
    void endModalEditing() override;
    /* Set by a cell while its popup is open, cleared when it closes or the cell goes. */
    void setPopupCell(DataTableComponent *cell) { popupCell = cell; }
    /* A screen over the whole component whose first press tells target "clickinscreen"; it
       replaces the one before and is removed by closeClickScreen. */
    void openClickScreen(t_object *target);
    void closeClickScreen();
    DataViewClickScreenComponent *getClickScreen() const { return clickScreen.get(); }
    TableHeaderCaptionTracker *getCaptionTracker() const { return captionTracker.get(); }
    InfoButtonComponent *getInfoButton() const { return infoButton.get(); }
    DataTableComponent *getPopupCell() const { return popupCell; }
    /* The table's style object as it was at set-up, whose styles the menu cells offer. */
    t_object *getStyleObject() const { return styleObject; }
    /* The focused text editor of one of its cells, else null. */
    juce::TextEditor *getEditingCellEditor() const;
    /* What the client answers to "dragreceiver", null when it does not answer. */
    t_object *getRecipientObject() override;
    t_object *getRecipientView() override { return patcherView; }
    /* The patcher view's zoom as far as this component's own transform does not show it. */
    double zoomFactor() const;
    void handleNotification(t_object *table, t_symbol *name, void *data) override;
    /* Rows, columns or enabled states changed: the list refreshes its rows and cells. */
    void rebuild();
    /* Coalesced repaint. */
    void refresh() override { triggerAsyncUpdate(); }
    t_atom_long sortColumnId() const override;
    void setScrollBarsShown(bool vertical, bool horizontal) override;
    bool getScrollValues(bool vertical, double &low, double &high, double &start,
                         double &size) const override;
    void setScrollRange(bool vertical, double start, double size) override;
    void scrollToCell(const t_jdataview_cell &cell) override;
    void scrollToSection(t_jdataview_section *section) override;
    t_atom_long headerColumnId(int32_t position) const override;
    /* Its header's widths as they are now, before they flow back into the columns. */
    void saveColumnWidths(t_dictionary *widths) const override;
    void selectionChanged() override;
    /* The focused text editor of one of its cells answers the clipboard calls. */
    bool cellEditorHasFocus() const override;
    bool cellEditorHasSelectedText() const override;
    void cellEditorCopy() override;
    void cellEditorCut() override;
    void cellEditorPaste() override;

    int headerHeight() const;
    int rowHeight() const;
    /* The shown width of the n-th column of the table, 0 when it is hidden. */
    int columnWidth(int index) const;
    /* A cell by the row's place among all rows of the table and the column's among its
       columns, in this component's coordinates. */
    juce::Rectangle<int> cellBounds(int rowIndex, int columnIndex) const;
    /* The row index (among all rows of the table) at a y position, -1 outside the rows. */
    int rowAt(int y) const;
    /* The column index at an x position, -1 right of the columns. */
    int columnAt(int x) const;
    /* The component in a cell, null for a text cell or a row out of view. */
    juce::Component *cellComponent(t_symbol *column, t_rowref row) const;
    /* A cell's text, colour and style as the client answers them. */
    juce::String cellText(t_symbol *column, t_rowref row) const;
    juce::Colour cellColour(t_symbol *column, t_rowref row) const;
    juce::Font cellFont(t_symbol *column, t_rowref row) const;
    /* The auto-size width of a column over a section's rows (a column that does not auto-size
       keeps its width, 100 for none). */
    int columnAutoSizeWidth(t_jdataview_section *section, int columnId);

    /* Sends a cell's new value to the client's value message of the column. */
    void sendValue(t_symbol *column, t_rowref row, int32_t ac, t_atom *av);
    /* Atoms a cell takes of its value. */
    static constexpr t_atom_long cellValueCapacity = 16;
    /* A cell's value atoms into av (room for cellValueCapacity), their count; 0 when the
       client does not answer. */
    t_atom_long cellValues(t_symbol *column, t_rowref row, t_atom *av) const;
    /* The first atom as an integer: a float truncated, a symbol parsed ("bad number" and 0
       when it is none). */
    t_atom_long cellValueInt(t_symbol *column, t_rowref row) const;
    struct CellMenuFree {
        void operator()(t_jpopupmenu *menu) const { jpopupmenu_destroy(menu); }
    };
    using CellMenu = std::unique_ptr<t_jpopupmenu, CellMenuFree>;
    /* The column's cell menu for the row, in the interface's popup style with the inspector's
       menu header colour; null when the client gives none. */
    CellMenu cellMenu(t_jcolumn *c, t_rowref id) const;
    /* An empty menu in the interface's popup style with the inspector's menu header colour. */
    static CellMenu styledCellMenu();
    /* Gives the menu the inspector's menu header colour, when the interface defines one. */
    static void setMenuHeaderColour(t_jpopupmenu *menu);

    // What cell components ask and tell of their cell, by section, row and column id; a cell
    // without row id, column or client gets 0, false or the empty text and nothing is sent.
    void cellClick(void *section, int row, int columnId);
    void cellContextClick(void *section, int row, int columnId);
    void cellBeginChange(void *section, int row, int columnId);
    void cellEndChange(void *section, int row, int columnId);
    void cellSetValue(void *section, int row, int columnId, int32_t ac, t_atom *av);
    void cellSetInt(void *section, int row, int columnId, t_atom_long value);
    void cellSetFloat(void *section, int row, int columnId, double value);
    void cellSetText(void *section, int row, int columnId, const juce::String &text,
                     bool asSymbol, bool asString);
    t_atom_long cellGetInt(void *section, int row, int columnId);
    double cellGetFloat(void *section, int row, int columnId);
    void cellGetIcon(void *section, int row, int columnId, void *icon);
    juce::String cellGetFilterValue(void *section, int row, int columnId);
    bool cellIsEditable(void *section, int row, int columnId);
    juce::Colour cellGetTextColour(void *section, int row, int columnId);
    int cellGetIndent(void *section, int row, int columnId);
    float cellGetTextWidth(void *section, int row, int columnId);
    /* Draws the text from x + 4, leaving the badge's room when the cell has it; its width in
       the font, rounded up. */
    int cellDrawText(juce::Graphics &g, juce::Colour colour, const juce::String &text, float x,
                     float width, float height, t_atom_long style, bool hasInfoButton);
    /* The column with that id, null for none. */
    t_jcolumn *columnById(int id) const;
    /* The patcher view's zoom when its component is a zoomable one. */
    std::optional<juce::AffineTransform> getZoom() const;
    void beginEditingCell(void *section, int row, int columnId);
    /* The badge's place in a cell of width w in a row of height h. */
    juce::Rectangle<int> getInfoButtonBounds(void *section, int row, int columnId, int w, int h);
    /* The cell the pointer is over: row -1 for none. */
    struct HoveredCell {
        int row = -1, columnId = -1;
        void *section = nullptr;
    };
    const HoveredCell &getHoveredCell() const { return hovered; }
    const juce::String &getTypedText() const { return typed; }
    bool isMenuOpen() const { return menuOpen; }
    /* Set by a cell while its menu is open, so that no second one opens. */
    void setMenuOpen(bool open) { menuOpen = open; }
    /* The cell whose text editor is open: row -1 for none. */
    struct EditingCell {
        void *section = nullptr;
        int row = -1, columnId = -1;
    };
    const EditingCell &getEditingCell() const { return editing; }
    void setEditingCell(const DataTableComponent *cell);
    /* Cleared only when it is that cell's. */
    void clearEditingCell(const DataTableComponent *cell);
    /* The client's text style of a cell: 1 bold, 2 italic, 4 underlined. */
    t_atom_long cellGetTextStyle(void *section, int row, int columnId);
    /* A client's image surface at its own size with its top left at x, y, zoomed as the
       patcher view is. */
    void drawCellIcon(juce::Graphics &g, void *surface, int x, int y);

    void paint(juce::Graphics &g) override;
    /* The client paints over the cells when it answers "haspaintoverchildren". */
    void paintOverChildren(juce::Graphics &g) override;
    /* A column with a custom paint message has its cells painted by the client. */
    void cellCustomPaint(t_symbol *message, juce::Graphics &g, void *section, int row,
                         int columnId, int width, int height, bool selected);
    void resized() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void lookAndFeelChanged() override;

    // The sectioned model.
    int getNumSections() override;
    void *getSection(int index) override;
    bool isSectionOpen(void *section) override;
    void setSectionOpen(void *section, bool open) override;
    bool isSectionExpanded(void *) override { return true; }
    bool isSectionHeaderVisible(void *section) override;
    bool usesSectionHeaderGradient(void *section) override;
    int getNumRowsInSection(void *section) override;
    juce::String getSectionName(void *section) override;
    int getSectionRowLimit(void *) override { return 0; }
    juce::Font getSectionFont(void *section) override;
    juce::Image getSectionIcon(void *section) override;
    void paintCell(juce::Graphics &g, void *section, int row, int columnId, int width, int height,
                   bool selected) override;
    void paintRowBackground(juce::Graphics &g, void *section, int row, int width, int height,
                            bool selected) override;
    juce::Component *refreshComponentForCell(void *section, int row, int columnId, bool selected,
                                             juce::Component *existing) override;
    /* Whether the list's row (flat) shows in the viewport. */
    bool rowInSight(int flat) const;
    void sortOrderChanged(int columnId, bool forwards) override;
    void paintBackground(juce::Graphics &g, int x, int y, int width, int height) override;
    bool ignoresKeyFocus() override { return noKeyFocus; }
    juce::Colour getSectionHeaderColour(void *section, bool selected) override;
    juce::Colour getSectionHeaderTextColour(void *section, bool selected) override;
    juce::Colour getRowColour(void *section, int row, bool selected) override;
    void getSectionHeaderLines(bool &top, bool &bottom) override;
    juce::Colour getSectionHeaderLineColour(void *section, bool selected) override;
    int getRowHeight() override { return std::max(1, static_cast<int>(rowHeightValue)); }
    int getColumnAutoSizeWidth(void *section, int columnId) override;
    void cellClicked(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void cellDoubleClicked(void *section, int row, int columnId,
                           const juce::MouseEvent &e) override;
    void backgroundClicked(const juce::MouseEvent &e) override;
    juce::String getCellTooltip(void *section, int row, int columnId) override;
    juce::String getDragSourceDescription(void *section, const juce::SparseSet<int> &rows) override;
    void cellMouseEnter(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void cellMouseExit(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void cellMouseMove(void *section, int row, int columnId, const juce::MouseEvent &e) override;
    void returnKeyPressed(void *section, int row) override;
    void deleteKeyPressed(void *section, int row) override;
    bool keyPressedOnRow(const juce::KeyPress &key, void *section, int row) override;
    bool keyPressedWithoutRow(const juce::KeyPress &key) override;
    void selectedRowChanged(void *section, int row) override;
    void selectionCleared() override;

private:
    void handleAsyncUpdate() override { repaint(); }
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    void tableColumnsChanged(juce::TableHeaderComponent *header) override;
    void tableColumnsResized(juce::TableHeaderComponent *header) override;
    void tableSortOrderChanged(juce::TableHeaderComponent *) override {}

    /* Each answers whether the notification goes on to the table's attached objects. */
    bool respond(t_symbol *name, void *data);
    bool respondToColumn(t_symbol *name, t_jcolumn *column);
    bool respondToCell(t_symbol *name, const t_jdataview_cell *cell);
    void addColumn(t_jcolumn *column);
    int headerFlags(t_jcolumn *column) const;
    void sortBy(int columnId, bool forwards);
    void rebuildFont();
    void fitToContainer();
    /* The last visible column takes the width left when the table says so; true when its
       width changed. */
    bool fitRightColumn();
    /* A flat row of the list as a row id of the table, null for a header row or none. */
    t_rowref rowIdOfFlatRow(int flat) const;
    int flatRowOf(t_rowref row) const;
    DataTableComponent *cellOf(juce::Component *component) const;
    /* Refreshes the cell's component when it has one; false when it has none. */
    bool refreshCell(t_jdataview_section *section, int row, int columnId);
    /* The row colour by parity, from the client when it answers, else the table's stripes. */
    juce::Colour rowColour(t_rowref row, int parity) const;
    bool hasFocusInside() const;
    void paintCellText(juce::Graphics &g, t_jcolumn *c, t_rowref row, int width, int height);
    /* A cell's row id and column name; false when either or the client is missing. */
    bool cellOfSection(void *section, int row, int columnId, t_rowref &id, t_symbol *&column,
                       t_jcolumn **c = nullptr) const;
    /* The list's selection becomes the table's for this view. */
    void takeListSelection();
    void showCellMenu(t_jcolumn *c, t_rowref id);
    /* The table told of the pointer over a cell: what its column asks for. */
    void tellCellEntered(t_jcolumn *c, t_rowref id, const juce::MouseEvent &e);
    void dropInfoButton();
    void updateList();
    t_atom_long cellTextStyle(t_jcolumn *c, t_rowref id) const;

    t_object *table;
    t_object *patcherView;
    DataViewHeaderLook headerLook;  // outlives the list's header, which uses it
    std::unique_ptr<HierarchicalTableListBox> list;
    juce::Font font;
    bool goingAway = false;
    double rowHeightValue = 18.0;
    float fontSize = 14.0f;
    t_symbol *fontName = nullptr;
    juce::Component::SafePointer<juce::Component> watched;
    bool noKeyFocus = false;
    bool lineHeightFont = true;
    t_object *styleObject = nullptr;
    DataTableComponent *popupCell = nullptr;
    EditingCell editing;
    HoveredCell hovered;
    juce::uint32 typedAt = 0;
    juce::String typed;
    bool menuOpen = false;
    int updatingList = 0;  // the list's own selection changes are not the user's then
    std::unique_ptr<InfoButtonComponent> infoButton;
    std::unique_ptr<DataViewClickScreenComponent> clickScreen;
    std::unique_ptr<TableHeaderCaptionTracker> captionTracker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DataViewComponent)
};
