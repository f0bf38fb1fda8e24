// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component: set-up, the notifications of its table, its header kept in step
   with the table's columns, the sectioned model's answers, selection by clicks and the cells'
   values sent back to the client. Painting is in DataViewComponent_paint.cpp. Main thread. */
#include "ui/dataview/DataViewComponent.h"

#include <algorithm>
#include <cmath>

#include "ui/dataview/HierarchicalTableHeaderComponent.h"
#include "ui/dataview/InfoButtonComponent.h"
#include "ui/dataview/TableHeaderCaption.h"
#include "ui/dataview/cells/DataTableComponent.h"
#include "ui/dataview/jdataview_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_jbox.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_post.h"

namespace {

// Narrows the table's column id to the int the header component works with. The same number thus
// links a table column to its header column, and 0 means "no column" to the header.
int column_id(t_jcolumn *c)
{
    return static_cast<int>(jcolumn_getid(c));
}

// Goes back from a header id to the table's column by a linear search. Without a table or a match
// it gives null, which the callers test, so they can run after detach() has cleared the table.
t_jcolumn *column_of(t_object *table, int id)
{
    if (!table) return nullptr;
    const int32_t n = jdataview_getnumcolumns(table);
    for (int32_t i = 0; i < n; ++i)
        if (t_jcolumn *c = jdataview_getnthcolumn(table, i); column_id(c) == id) return c;
    return nullptr;
}

// Rounds to the nearest pixel: a height of 17.6 gives 18.
int headerHeightOf(t_object *table)
{
    return static_cast<int>(std::lround(jdataview_getcolumnheaderheight(table)));
}

// The list box carries sections as void pointers. They are the ones getSection() handed out, so
// casting back gives the type they had.
t_jdataview_section *section_cast(void *s)
{
    return static_cast<t_jdataview_section *>(s);
}

// The kind of cell component the column asks for the row, its options and argument (null when
// none: the cell takes that as the empty symbol).
int32_t cell_kind(t_object *table, t_jcolumn *c, t_rowref row, int32_t &options,
                  t_symbol *&argument)
{
    // Both outputs are set before the first return, so a caller reads defined values also when the
    // client is not asked.
    options = 0;
    argument = nullptr;
    t_object *client = jdataview_getclient(table);
    t_symbol *message = jcolumn_getrowcomponentmsg(c);
    // A column that names no message falls back to its checkbox setting; otherwise kind 0 leaves
    // the cell to painting.
    if (!message) return jcolumn_getcheckbox(c) ? JCOLUMN_COMPONENT_CHECKBOX : 0;
    if (!client || !zgetfn(client, message)) return 0;
    // The client writes through pointers to t_atom_long, so the results land in locals of that
    // type and are narrowed after. They start at 0, so a client that writes nothing asks for a
    // painted cell with no options.
    t_atom_long kind = 0, opts = 0;
    object_method(client, message, jcolumn_getname(c), row, &kind, &opts, &argument);
    options = static_cast<int32_t>(opts);
    return static_cast<int32_t>(kind);
}

}  // namespace

namespace {

// Looks the colour up at each call instead of keeping it, so the header's look follows the table's
// current colours. The given colour is used while there is no table, as after detach().
juce::Colour header_colour(t_object *table, const char *name, juce::Colour otherwise)
{
    if (!table) return otherwise;
    return dataview_colour(jdataview_getcolor(table, gensym(name)));
}

}  // namespace

// Builds the list and its header before setUpForView(), which sizes both. The header keeps plain
// pointers to this listener, to headerLook and to the caption tracker, and the destructor takes
// them back before those objects go.
DataViewComponent::DataViewComponent(t_object *t, t_object *view)
    : DragRecipient(this),
      table(t),
      patcherView(nullptr),
      headerLook([this] { return header_colour(table, "headerbgcolor", juce::Colours::white); },
                 [this] { return header_colour(table, "headerlinecolor", juce::Colours::grey); })
{
    // An opaque component must fill its whole area when it paints, as the toolkit draws nothing
    // behind it.
    setOpaque(true);
    setWantsKeyboardFocus(false);
    list = std::make_unique<HierarchicalTableListBox>(juce::String(), this);
    addAndMakeVisible(*list);
    // Keyboard traversal stays among the list's own children instead of leaving for the components
    // around the view.
    list->setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    list->setMouseClickGrabsKeyboardFocus(false);
    list->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list->getHeader().addListener(this);
    list->getHeader().setLookAndFeel(&headerLook);
    setUpForView(view);
    captionTracker = std::make_unique<TableHeaderCaptionTracker>(*this);
    // The flag also passes on the mouse events of components nested in the header.
    list->getHeader().addMouseListener(captionTracker.get(), true);
}

// Reads the set-up from the table, then follows the patcher's component. The list must exist by
// now, and so must the font name before rebuildFont() reads it.
void DataViewComponent::setUpForView(t_object *view)
{
    patcherView = view;
    fontName = fontname_default();
    rebuildFont();
    list->setRowHeight(getRowHeight());
    // One scroll step is 20 pixels sideways and one row up or down.
    list->getViewport()->setSingleStepSizes(20, getRowHeight());
    list->setHeaderHeight(table ? headerHeightOf(table) : 0);  // no table: nothing to head
    // A right column that is fitted to the list's width leaves no need for the horizontal bar. The
    // two last arguments mean that an axis without its bar cannot be scrolled by the wheel either.
    if (table)
        list->getViewport()->setScrollBarsShown(true, !jdataview_getautosizerightcolumn(table),
                                                false, false);
    styleObject = table ? jdataview_getstyleobject(table) : nullptr;
    static t_symbol *const patchercomponent = gensym("patchercomponent");
    // A patcher view that gives no component leaves nothing to follow.
    if (patcherView && zgetfn(patcherView, patchercomponent)) {
        auto *canvas =
            static_cast<PatcherComponent *>(object_method(patcherView, patchercomponent));
        if (canvas) {
            // Set before the fit below, which returns at once when nothing is watched. Later fits
            // come from componentMovedOrResized(), but the size the canvas has now sends no event,
            // hence the direct call.
            watched = canvas;
            canvas->addComponentListener(this);
            fitToContainer();
        }
    }
}

// detach() runs first, while the list and its header still exist. The tracker and the look are
// then taken off the header before they are destroyed, since the header would otherwise keep
// pointers to dead objects.
DataViewComponent::~DataViewComponent()
{
    detach();
    list->getHeader().removeMouseListener(captionTracker.get());
    captionTracker.reset();
    clickScreen.reset();
    infoButton.reset();
    list->getHeader().setLookAndFeel(nullptr);
    list.reset();
}

// Cuts the view loose from its table and patcher while the component lives on. The popup is closed
// while the table is still set; after that the model answers 0 sections, and updateList() makes
// the list count again. A second call does no harm: the pointers are null by then, and the
// destructor relies on this.
void DataViewComponent::detach()
{
    if (watched) watched->removeComponentListener(this);
    watched = nullptr;
    if (list) list->getHeader().removeListener(this);
    endModalEditing();
    table = nullptr;
    patcherView = nullptr;
    if (list) updateList();
    repaint();
}

/* The list's selection is placed again too: rows may have moved. */
void DataViewComponent::rebuild()
{
    // Comes before the update, so that the cells are laid out in the new width. The result can be
    // ignored because the update follows in either case.
    fitRightColumn();
    updateList();
    refresh();
}

/* Rows may have moved under the list's selection, which the toolkit trims as it counts them
   again: the table's selection, not that one, is placed again after. */
void DataViewComponent::updateList()
{
    // Above zero, this marks selection changes as the toolkit's own trimming. It is a count and
    // not a flag, so a nested update leaves it set until the outermost one has ended.
    ++updatingList;
    list->updateContent();
    --updatingList;
    selectionChanged();
}

// 0 when there is no table or no column is sorted.
t_atom_long DataViewComponent::sortColumnId() const
{
    return table ? list->getHeader().getSortColumnId() : 0;
}

// The position counts hidden columns too. One out of range gives 0: with 3 columns, positions 0 to
// 2 give an id and 3 gives 0.
t_atom_long DataViewComponent::headerColumnId(int32_t position) const
{
    const juce::TableHeaderComponent &header = list->getHeader();
    return position >= 0 && position < header.getNumColumns(false)
               ? header.getColumnIdOfIndex(position, false)
               : 0;
}

// Stores widths under the columns' names, with 0 standing for a hidden column. A header column
// that the table does not have is left out, and without a table or a dictionary nothing is
// written.
void DataViewComponent::saveColumnWidths(t_dictionary *widths) const
{
    const juce::TableHeaderComponent &header = list->getHeader();
    for (int i = 0; table && widths && i < header.getNumColumns(false); ++i) {
        const int id = header.getColumnIdOfIndex(i, false);
        if (t_jcolumn *c = column_of(table, id))
            dictionary_appendlong(widths, jcolumn_getname(c),
                                  header.isColumnVisible(id) ? header.getColumnWidth(id) : 0);
    }
}

void DataViewComponent::setScrollBarsShown(bool vertical, bool horizontal)
{
    list->getViewport()->setScrollBarsShown(vertical, horizontal, false, false);
}

/* Only a scroll bar on screen answers. */
bool DataViewComponent::getScrollValues(bool vertical, double &low, double &high, double &start,
                                        double &size) const
{
    juce::Viewport &port = *list->getViewport();
    const juce::ScrollBar &bar =
        vertical ? port.getVerticalScrollBar() : port.getHorizontalScrollBar();
    // The four outputs stay untouched in this case, so the caller must test the result before
    // reading them.
    if (!bar.isVisible()) return false;
    low = bar.getMinimumRangeLimit();
    high = bar.getMaximumRangeLimit();
    start = bar.getCurrentRangeStart();
    size = bar.getCurrentRangeSize();
    return true;
}

// Moves the view through its scroll bar. The notification is synchronous, so the viewport has
// scrolled by the time this returns; a negative size is taken as 0.
void DataViewComponent::setScrollRange(bool vertical, double start, double size)
{
    juce::Viewport &port = *list->getViewport();
    juce::ScrollBar &bar = vertical ? port.getVerticalScrollBar() : port.getHorizontalScrollBar();
    bar.setCurrentRange(start, std::max(0.0, size), juce::sendNotificationSync);
}

// The two directions are independent: a negative row leaves the vertical position alone, and
// column -1 the horizontal one.
void DataViewComponent::scrollToCell(const t_jdataview_cell &cell)
{
    if (cell.row >= 0) list->scrollToSectionRow(cell.section, cell.row);
    if (cell.column != -1) list->scrollToEnsureColumnIsOnscreen(cell.column);
}

/* The section's bar when it shows one, else its first row. */
void DataViewComponent::scrollToSection(t_jdataview_section *s)
{
    const int first = list->rowForSectionRow(s, 0);
    if (first < 0) return;
    // The bar sits one flat row above the section's first row. With the first row at 5, a visible
    // bar scrolls to 4, and a hidden one to 5.
    list->scrollToEnsureRowIsOnscreen(std::max(0, first - (isSectionHeaderVisible(s) ? 1 : 0)));
}

/* The list's own selection follows the table's, so its keys start from the same rows. */
void DataViewComponent::selectionChanged()
{
    // The list selects flat row numbers and the table row ids, so each id is translated. A row
    // with no flat place at the moment is left out here, but stays in selection(). Ranges are half
    // open: row 4 is added as {4, 5}.
    juce::SparseSet<int> rows;
    for (t_rowref row : selection())
        if (const int flat = flatRowOf(row); flat >= 0) rows.addRange({flat, flat + 1});
    // No notification, or the copy would come back as if the user had chosen these rows.
    list->setSelectedRows(rows, juce::dontSendNotification);
    list->repaint();
}

// The member is cleared before the popup is closed, so that a call back into here during the
// closing finds nothing left to close.
void DataViewComponent::endModalEditing()
{
    DataTableComponent *cell = popupCell;
    popupCell = nullptr;
    if (cell) cell->closePopup();
}

// The client names the object that receives drags, and it is asked anew at each call. Without a
// client, or with one that has no such method, the answer is null.
t_object *DataViewComponent::getRecipientObject()
{
    static t_symbol *const dragreceiver = gensym("dragreceiver");
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (!client || !zgetfn(client, dragreceiver)) return nullptr;
    return static_cast<t_object *>(object_method(client, dragreceiver));
}

/* The box normally shows this component through a zoom transform already: then nothing is
   left to scale. */
double DataViewComponent::zoomFactor() const
{
    static t_symbol *const zoomfactor = gensym("zoomfactor");
    double zoom = patcherView ? object_attr_getfloat(patcherView, zoomfactor) : 1.0;
    // Written as a negated comparison so that NaN fails it along with zero and negative values;
    // the second test catches infinity.
    if (!(zoom > 0.0) || !std::isfinite(zoom)) zoom = 1.0;
    const juce::AffineTransform t = getTransform();
    // The determinant is the scale of the area, so its square root is the scale of a length. A
    // transform that doubles both axes has determinant 4 and shows at 2; with a zoom of 2 the
    // factor left is 1. A flat transform gives 0, and then the plain zoom is returned to avoid the
    // division.
    const double shown = std::sqrt(std::abs(double(t.getDeterminant())));
    return shown > 0.0 ? zoom / shown : zoom;
}

// Starts from the component that has the focus and walks up through its parents to this view. A
// text editor inside the view but outside its cells gives null, and so does a focus elsewhere. The
// cellEditor methods below all go through this.
juce::TextEditor *DataViewComponent::getEditingCellEditor() const
{
    auto *editor =
        dynamic_cast<juce::TextEditor *>(juce::Component::getCurrentlyFocusedComponent());
    if (!editor || !isParentOf(editor)) return nullptr;
    // Only an editor that belongs to one of its cells.
    for (juce::Component *c = editor; c && c != this; c = c->getParentComponent())
        if (cellOf(c)) return editor;
    return nullptr;
}

bool DataViewComponent::cellEditorHasFocus() const
{
    return getEditingCellEditor() != nullptr;
}

bool DataViewComponent::cellEditorHasSelectedText() const
{
    juce::TextEditor *editor = getEditingCellEditor();
    return editor && !editor->getHighlightedRegion().isEmpty();
}

// Like cut and paste below, does nothing when no cell editor has the focus.
void DataViewComponent::cellEditorCopy()
{
    if (juce::TextEditor *editor = getEditingCellEditor()) editor->copy();
}

void DataViewComponent::cellEditorCut()
{
    if (juce::TextEditor *editor = getEditingCellEditor()) editor->cut();
}

void DataViewComponent::cellEditorPaste()
{
    if (juce::TextEditor *editor = getEditingCellEditor()) editor->paste();
}

/* Notifications */

void DataViewComponent::handleNotification(t_object *, t_symbol *name, void *data)
{
    if (!table || !name) return;
    // Kept in a local because the handling can run client code that detaches the view and so
    // clears the member.
    t_object *dv = table;
    // The notification is passed on with the table as its sender. respond() gives false only for
    // "1cellchanged" and "columnchanged", when no cell component was there to refresh.
    if (respond(name, data)) object_notify(dv, name, data);
}

// The name decides what data points to: a row id for "showrow", a column for the column names, a
// cell record for the row and cell names. The order of the branches matters:
// "columnheaderheightchanged" has to come before the test for names that start with "column",
// which would take its data for a column. A name that matches nothing is posted, and still counts
// as handled.
bool DataViewComponent::respond(t_symbol *name, void *data)
{
    const std::string n = name->s_name;
    juce::TableHeaderComponent &header = list->getHeader();
    if (n == "update") {
        const int32_t count = jdataview_getnumcolumns(table);
        // addColumn() passes over columns the header already holds, so a repeated "update" adds
        // just the new ones.
        for (int32_t i = 0; i < count; ++i) addColumn(jdataview_getnthcolumn(table, i));
        rebuild();
    } else if (n == "insetchanged") {
        resized();
        rebuild();
    } else if (n == "numrowschanged" || n == "cellschanged" || n == "rowcolorchanged") {
        rebuild();
        repaint();
    } else if (n == "rowheightchanged") {
        rowHeightValue = std::trunc(static_cast<double>(jdataview_getheight(table)));
        list->setRowHeight(getRowHeight());
        list->getViewport()->setSingleStepSizes(20, getRowHeight());
        rebuild();
    } else if (n == "fontnamechanged" || n == "fontsizechanged") {
        // Rereads the one property that changed; rebuildFont() combines it with the other, kept
        // one.
        if (n == "fontnamechanged") fontName = jdataview_getfontname(table);
        else fontSize = static_cast<float>(jdataview_getfontsize(table));
        rebuildFont();
        rebuild();
    } else if (n == "canselectchanged") {
        list->setMultipleSelectionEnabled(jdataview_getcanselect(table) != 0);
    } else if (n == "showrow") {
        t_jdataview_section *s = nullptr;
        int32_t index = jdataview_row2id(table, static_cast<t_rowref>(data), &s);
        // A row that belongs to no section scrolls to the first row of the first section.
        if (!s) {
            s = jdataview_getnthsection(table, 0);
            index = 0;
        }
        list->scrollToSectionRow(s, index);
    } else if (n == "keyfocuschanged") {
        const bool focusable = jdataview_getkeyfocusable(table) != 0;
        list->setWantsKeyboardFocus(focusable);
        noKeyFocus = !focusable;
    } else if (n == "borderchanged") {
        t_jdataview *x = jd::table_of(table);
        list->setOutlineThickness(x ? x->borderthickness : 0);
        // The outline colour is replaced only when the table has a border colour of its own;
        // otherwise the list keeps the one it has.
        if (x && x->bordercolorset) {
            list->setColour(juce::ListBox::outlineColourId,
                            dataview_colour(jdataview_getcolor(table, gensym("bordercolor"))));
        }
    } else if (n == "wantfree") {
        // From here on sendValue() sends nothing more to the client.
        goingAway = true;
    } else if (n == "showallcolumns") {
        const int32_t count = jdataview_getnumcolumns(table);
        for (int32_t i = 0; i < count; ++i) {
            t_jcolumn *c = jdataview_getnthcolumn(table, i);
            if (jcolumn_getvisible(c)) continue;
            // The table's column is changed before the header, so when the header reports its
            // change, tableColumnsChanged() finds both in agreement and does not set the
            // visibility a second time.
            c->hidden = 0;
            header.setColumnVisible(column_id(c), true);
        }
    } else if (n == "usecharheight") {
        // Read by rebuildFont(), which from then on takes the font size as the height of the
        // characters instead of the height of the line.
        lineHeightFont = false;
    } else if (n == "columnheaderheightchanged") {
        list->setHeaderHeight(headerHeightOf(table));
        resized();
        rebuild();
    } else if (n == "sortcolumn" && data) {
        auto *c = static_cast<t_jcolumn *>(data);
        // Direction 1 is forwards, and other values sort backwards.
        sortBy(column_id(c), jcolumn_getsortdirection(c) == 1);
        rebuild();
    } else if (n == "resort") {
        // Sorts again by the header's present column and direction. Id 0 means no column is
        // sorted, and the direction is then passed as forwards.
        const int id = header.getSortColumnId();
        sortBy(id, id == 0 || header.isSortedForwards());
        rebuild();
    } else if (n.rfind("column", 0) == 0 || n == "draggablechanged" || n == "sortablechanged" ||
               n == "hideablechanged" || n == "visibilitychanged") {
        if (n == "columnchanged") return respondToCell(name, static_cast<t_jdataview_cell *>(data));
        return respondToColumn(name, static_cast<t_jcolumn *>(data));
    } else if (n == "1cellchanged" || n == "rowchanged" || n == "rowenabled" ||
               n == "cellenabled" || n == "selectcell" || n == "editcell") {
        return respondToCell(name, static_cast<t_jdataview_cell *>(data));
    } else {
        post("DataViewComponent::handleNotification: unknown notification [%s]", name->s_name);
    }
    return true;
}

// Brings the header in line with one changed column. "held" guards the changes to columns the
// header does not have, such as one whose addition was refused. Most branches end in rebuild(),
// because a change to the columns also changes the cells of the rows.
bool DataViewComponent::respondToColumn(t_symbol *name, t_jcolumn *c)
{
    const std::string n = name->s_name;
    if (!c) {
        post("DataViewComponent::handleNotification: unknown notification [%s]", name->s_name);
        return true;
    }
    juce::TableHeaderComponent &header = list->getHeader();
    const int id = column_id(c);
    const bool held = header.getIndexOfColumnId(id, false) >= 0;
    if (n == "columnadded" || n == "columnadded_hidden") {
        addColumn(c);
        // A column added hidden shows no cells, so the rows can stay as they are.
        if (n == "columnadded") rebuild();
    } else if (n == "columndeleted") {
        if (held) header.removeColumn(id);
        rebuild();
    } else if (n == "columnmoved") {
        t_symbol *before = jcolumn_getinsertbefore(c);
        t_jcolumn *next = before ? jdataview_getnamedcolumn(table, before) : nullptr;
        const int place = next ? header.getIndexOfColumnId(column_id(next), false) : -1;
        const int visible = header.getNumColumns(true);
        if (held) header.moveColumn(id, place >= 0 && place < visible ? place : visible - 1);
        rebuild();
    } else if (n == "columnnamechanged") {
        t_symbol *label = jcolumn_getlabel(c);
        if (held) header.setColumnName(id, juce::String::fromUTF8(label ? label->s_name : ""));
        rebuild();
    } else if (n == "columnwidthchanged") {
        // The header needs a positive width, so 0 or less becomes 1.
        if (held) header.setColumnWidth(id, std::max(1, jcolumn_getwidth(c)));
        rebuild();
    } else if (n == "columnminmaxchanged") {
        // Taken out and added anew because addColumn() skips a column that is held. Adding it sets
        // the new limits and also the resizable flag, which headerFlags() derives from them.
        if (held) header.removeColumn(id);
        addColumn(c);
    } else if (n == "draggablechanged" || n == "sortablechanged" || n == "hideablechanged") {
        auto &ours = static_cast<HierarchicalTableHeaderComponent &>(header);
        // The maximum is raised to the minimum when it lies below it, so the header gets a valid
        // range.
        ours.setColumnPropertyFlags(id, headerFlags(c), jcolumn_getminwidth(c),
                                    std::max(jcolumn_getminwidth(c), jcolumn_getmaxwidth(c)));
    } else if (n == "visibilitychanged") {
        header.setColumnVisible(id, jcolumn_getvisible(c) != 0);
        rebuild();
    } else {
        post("DataViewComponent::handleNotification: unknown notification [%s]", name->s_name);
    }
    return true;
}

// Handles the names whose data is a cell record; a null record is ignored. Where "value" is used,
// non-zero enables and 0 disables.
bool DataViewComponent::respondToCell(t_symbol *name, const t_jdataview_cell *cell)
{
    const std::string n = name->s_name;
    if (n == "editcell" && !cell) return true;
    if (!cell) return true;
    auto *s = section_cast(cell->section);
    if (n == "1cellchanged") return refreshCell(s, cell->row, cell->column);
    if (n == "columnchanged") {
        bool any = false;
        const int rows = list->getNumRows();
        // The list's row count includes the rows of other sections and the section bars, so it
        // serves as an upper limit here; numbers without a row or a component add nothing. The |=
        // has no short circuit, so the refreshing goes on after the first success.
        for (int i = 0; i < rows; ++i) any |= refreshCell(s, i, cell->column);
        return any;
    }
    const juce::TableHeaderComponent &header = list->getHeader();
    if (n == "rowchanged" || n == "rowenabled") {
        // Walks the visible columns, as hidden ones have no cell components.
        for (int i = 0; i < header.getNumColumns(true); ++i) {
            const int id = header.getColumnIdOfIndex(i, true);
            if (n == "rowchanged") {
                refreshCell(s, cell->row, id);
            } else if (auto *c = cellOf(list->getCellComponentForSectionRow(s, cell->row, id))) {
                c->setEnabled(cell->value != 0);
            }
        }
        // The row itself is repainted for its cells that are painted and have no component.
        if (n == "rowchanged")
            if (juce::Component *row = list->getRowComponentForSectionRow(s, cell->row))
                row->repaint();
        return true;
    }
    if (n == "cellenabled") {
        if (auto *c = cellOf(list->getCellComponentForSectionRow(s, cell->row, cell->column)))
            c->setEnabled(cell->value != 0);
        rebuild();
        repaint();
        return true;
    }
    // "selectcell" and "editcell": the row alone, scrolled to; then its cell edited. The view's
    // selection is the one the list shows, so it is the one changed.
    const int flat = list->rowForSectionRow(s, cell->row);
    // Null when the row has no place in the list, for which nothing is selected, scrolled or
    // edited.
    const t_rowref id = flat >= 0 ? jdataview_section_getrowid(table, s, cell->row) : nullptr;
    if (!id) return true;
    // Setting the selection is skipped when it is already this one row, so the same choice is not
    // announced again.
    if (selection() != std::set<t_rowref>{id}) setSelection({id});
    list->scrollToEnsureRowIsOnscreen(flat);
    if (n == "editcell") beginEditingCell(s, cell->row, cell->column);
    return true;
}

/* Columns */

int DataViewComponent::headerFlags(t_jcolumn *c) const
{
    using H = juce::TableHeaderComponent;
    int flags = 0;
    if (jcolumn_getvisible(c)) flags |= H::visible;
    // Equal limits leave no room to drag, so the column is then of fixed width.
    if (jcolumn_getminwidth(c) < jcolumn_getmaxwidth(c)) flags |= H::resizable;
    if (jcolumn_getdraggable(c)) flags |= H::draggable;
    if (jcolumn_gethideable(c)) flags |= H::appearsOnColumnMenu;
    if (jcolumn_getsortable(c)) {
        flags |= H::sortable;
        // The first direction applies to sortable columns alone, hence the nesting.
        if (jcolumn_getinitiallysorted(c)) flags |= H::sortedForwards;
    }
    return flags;
}

/* Only a column the header does not hold yet, placed before the column it names. */
void DataViewComponent::addColumn(t_jcolumn *c)
{
    juce::TableHeaderComponent &header = list->getHeader();
    const int id = column_id(c);
    // Id 0 is the header's "no column", so a column with it cannot be added.
    if (!c || id == 0 || header.getIndexOfColumnId(id, false) >= 0) return;
    t_symbol *before = jcolumn_getinsertbefore(c);
    t_jcolumn *next = before && *before->s_name ? jdataview_getnamedcolumn(table, before) : nullptr;
    // Counts hidden columns too, as the insertion below does. -1 appends the column: that happens
    // when it names no neighbour, and also when the neighbour is unknown or not yet in the header.
    const int index = next ? header.getIndexOfColumnId(column_id(next), false) : -1;
    t_symbol *label = jcolumn_getlabel(c);
    const int minimum = jcolumn_getminwidth(c);
    header.addColumn(juce::String::fromUTF8(label ? label->s_name : ""), id,
                     std::max(1, jcolumn_getwidth(c)), minimum,
                     std::max(minimum, jcolumn_getmaxwidth(c)), headerFlags(c), index);
}

// Copies the header's widths back after the user or fitRightColumn() has changed them. The field
// is written directly, which sends no "columnwidthchanged" back to the header.
void DataViewComponent::tableColumnsResized(juce::TableHeaderComponent *header)
{
    for (int i = 0; table && i < header->getNumColumns(false); ++i) {
        const int id = header->getColumnIdOfIndex(i, false);
        if (t_jcolumn *c = column_of(table, id)) c->width = header->getColumnWidth(id);
    }
}

// Carries visibility from the header, for instance from its column menu, to the table. Only a
// difference is written; without that test, a change that came from the table would be sent back
// to it.
void DataViewComponent::tableColumnsChanged(juce::TableHeaderComponent *header)
{
    for (int i = 0; table && i < header->getNumColumns(false); ++i) {
        const int id = header->getColumnIdOfIndex(i, false);
        t_jcolumn *c = column_of(table, id);
        const bool shown = header->isColumnVisible(id);
        if (c && (jcolumn_getvisible(c) != 0) != shown) jcolumn_setvisible(c, shown ? 1 : 0);
    }
}

/* Sorting again when nothing changed, so a second "sortcolumn" still sorts the table. */
void DataViewComponent::sortBy(int columnId, bool forwards)
{
    juce::TableHeaderComponent &header = list->getHeader();
    // Read before the call below: afterwards the header would match the request in every case, and
    // a changed order would be sorted twice.
    const int was = header.getSortColumnId();
    const bool wasForwards = header.isSortedForwards();
    header.setSortColumnId(columnId, forwards);
    if (was == columnId && wasForwards == forwards) header.reSortTable();
}

// The one place where the table itself is sorted, reached from header clicks and from sortBy().
// The header calls its listeners later, from the message loop, so this has to update the list
// itself and cannot count on a rebuild() made by whoever asked for the sort.
void DataViewComponent::sortOrderChanged(int columnId, bool forwards)
{
    t_jcolumn *c = column_of(table, columnId);
    if (!c) return;
    jdataview_sort(table, jcolumn_getname(c), forwards ? 1 : 0);
    updateList();
    list->repaint();
}

// Gives the last visible column the width that the others leave. True means the width changed,
// which resized() uses to decide whether the rows need an update; no table, no visible column or
// an unchanged width gives false.
bool DataViewComponent::fitRightColumn()
{
    if (!table || !jdataview_getautosizerightcolumn(table)) return false;
    juce::TableHeaderComponent &header = list->getHeader();
    const int visible = header.getNumColumns(true);
    if (visible == 0) return false;
    int left = 0;
    for (int i = 0; i < visible - 1; ++i)
        left += header.getColumnWidth(header.getColumnIdOfIndex(i, true));
    const int last = header.getColumnIdOfIndex(visible - 1, true);
    if (t_jcolumn *c = column_of(table, last)) {
        const int minimum = jcolumn_getminwidth(c);
        // With a list of 500, other columns of 180 and 120, and limits of 50 and 1000, the column
        // gets 200. A list of 320 would leave 20, so it gets 50. The inner max keeps the upper
        // limit from falling below the lower one, which std::clamp requires.
        const int width = std::clamp(list->getWidth() - left, minimum,
                                     std::max(minimum, jcolumn_getmaxwidth(c)));
        if (width == header.getColumnWidth(last)) return false;
        header.setColumnWidth(last, width);
        return true;
    }
    return false;
}

/* Size and font */

void DataViewComponent::rebuildFont()
{
    // Keeps the height positive and bounded before it goes into the font and the division below.
    const float height = std::clamp(fontSize, 0.1f, 10000.0f);
    // A missing or empty name selects the toolkit's default typeface.
    juce::Font f = fontName && *fontName->s_name
                       ? juce::Font(juce::String::fromUTF8(fontName->s_name), height,
                                    juce::Font::plain)
                       : juce::Font(height);
    // The factor converts a font height to points, so dividing by it gives the height whose point
    // size is the one wanted. With a factor of 0.8, a size of 12 needs a height of 15.
    if (!lineHeightFont) f.setHeight(height / f.getTypefacePtr()->getHeightToPointsFactor());
    font = f;
}

void DataViewComponent::lookAndFeelChanged()
{
    // Only a table that uses the system font follows the change; others keep the font name they
    // were given.
    if (!table || !jdataview_getusesystemfont(table)) return;
    fontName = fontname_default();
    rebuildFont();
}

void DataViewComponent::resized()
{
    list->setBounds(getLocalBounds());
    if (fitRightColumn()) updateList();  // the cells of the rows take the new width
}

void DataViewComponent::componentMovedOrResized(juce::Component &, bool, bool wasResized)
{
    // A move alone leaves the size of the container as it was.
    if (wasResized) fitToContainer();
}

/* Only a table that sizes itself with its patcher. The object of the box that holds this
   component may decide the size itself ("containersizechange"); answering 0 keeps it. */
void DataViewComponent::fitToContainer()
{
    if (!table || !watched) return;
    const bool right = jdataview_getautosizeright(table) != 0;
    const bool bottom = jdataview_getautosizebottom(table) != 0;
    if (!right && !bottom) return;
    const double containerWidth = watched->getWidth(), containerHeight = watched->getHeight();
    // Starts from the present size, so a direction that is not sized automatically keeps its
    // value.
    double width = getWidth(), height = getHeight();
    static t_symbol *const sizechange = gensym("containersizechange");
    auto *holder = findParentComponentOfClass<BoxComponent>();
    t_object *box = holder ? holder->getObject() : nullptr;
    t_object *owner = box ? jbox_get_object(box) : nullptr;
    if (owner && zgetfn(owner, sizechange)) {
        // The method takes doubles by value, so it is fetched and called through a pointer of its
        // exact signature. It gets the container's size and may write the wanted size through the
        // two pointers.
        method m = object_method_direct_getmethod(owner, sizechange);
        using t_sizechange = void *(*)(void *, double, double, double *, double *, t_atom_long,
                                       t_atom_long);
        if (!as_function<t_sizechange>(m)(object_method_direct_getobject(owner, sizechange),
                                          containerWidth, containerHeight, &width, &height,
                                          right ? 1 : 0, bottom ? 1 : 0))
            return;
    } else {
        if (right) width = containerWidth;
        if (bottom) height = containerHeight;
    }
    constexpr double largest = 1 << 24;
    // The negated form also refuses NaN. The limit of 16777216 keeps the rounded values well
    // inside the range of int.
    if (!(width >= 0.0 && width <= largest) || !(height >= 0.0 && height <= largest)) {
        object_error(owner, "containersizechange: size %g x %g is out of range; the view keeps "
                            "%d x %d",
                     width, height, getWidth(), getHeight());
        return;
    }
    setSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

// The client hears of the focus with the patcher view as argument, provided the table accepts key
// focus and the client has the method. focusLost() follows the same conditions.
void DataViewComponent::focusGained(FocusChangeType)
{
    static t_symbol *const gained = gensym("focusgained");
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (client && jdataview_getkeyfocusable(table) && zgetfn(client, gained))
        object_method(client, gained, patcherView);
}

void DataViewComponent::focusLost(FocusChangeType)
{
    static t_symbol *const lost = gensym("focuslost");
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (client && jdataview_getkeyfocusable(table) && zgetfn(client, lost))
        object_method(client, lost, patcherView);
}

/* Rows, cells and sections */

int DataViewComponent::getNumSections()
{
    // This and the answers below cope with a missing table by giving 0, null, false or an empty
    // name, so the list can still ask after detach().
    return table ? jdataview_numsections(table) : 0;
}

void *DataViewComponent::getSection(int index)
{
    return table ? jdataview_getnthsection(table, index) : nullptr;
}

bool DataViewComponent::isSectionOpen(void *s)
{
    return table && jdataview_section_isopen(table, section_cast(s));
}

void DataViewComponent::setSectionOpen(void *s, bool open)
{
    if (table) jdataview_section_setopen(table, section_cast(s), open ? 1 : 0);
}

bool DataViewComponent::isSectionHeaderVisible(void *s)
{
    return table && jdataview_section_headervisible(table, section_cast(s));
}

// Without a table the gradient is the default; flat headers turn it off.
bool DataViewComponent::usesSectionHeaderGradient(void *)
{
    return !table || !jdataview_getflatsectionheaders(table);
}

int DataViewComponent::getNumRowsInSection(void *s)
{
    return table ? jdataview_section_getnumrows(table, section_cast(s)) : 0;
}

juce::String DataViewComponent::getSectionName(void *s)
{
    t_symbol *name = table ? jdataview_section_getname(table, section_cast(s)) : nullptr;
    return juce::String::fromUTF8(name ? name->s_name : "");
}

// Section bars use the default typeface at a fixed height of 15, independent of the table's own
// font.
juce::Font DataViewComponent::getSectionFont(void *)
{
    t_symbol *name = fontname_default();
    return juce::Font(juce::String::fromUTF8(name ? name->s_name : ""), 15.0f, juce::Font::plain);
}

// Flat rows count the section bars too. For a first section with a visible bar and two rows, flat
// 0 is the bar and gives null, while flat 1 and 2 give the ids of its rows 0 and 1. A number with
// no place in the list also gives null.
t_rowref DataViewComponent::rowIdOfFlatRow(int flat) const
{
    const auto place = list->placeOfRow(flat);
    if (!place || place->header || !table) return nullptr;
    return jdataview_section_getrowid(table, section_cast(place->section), place->row);
}

// The reverse of rowIdOfFlatRow(). A null row, or one the table finds no section for, gives -1.
int DataViewComponent::flatRowOf(t_rowref row) const
{
    t_jdataview_section *s = nullptr;
    const int32_t index = table && row ? jdataview_row2id(table, row, &s) : -1;
    return s ? list->rowForSectionRow(s, index) : -1;
}

t_jcolumn *DataViewComponent::columnById(int id) const
{
    return column_of(table, id);
}

// Null for a null pointer and for components of other types, so callers can pass on whatever the
// list gives them.
DataTableComponent *DataViewComponent::cellOf(juce::Component *component) const
{
    return dynamic_cast<DataTableComponent *>(component);
}

// Records the place and not the component, since refreshComponentForCell() may replace the
// component in the middle of an edit.
void DataViewComponent::setEditingCell(const DataTableComponent *cell)
{
    if (cell) editing = {cell->getSection(), cell->getRow(), cell->getColumnId()};
}

// Clears the record only if it still names this cell, so a cell that ends late does not wipe out
// an edit begun in another.
void DataViewComponent::clearEditingCell(const DataTableComponent *cell)
{
    if (cell && editing.section == cell->getSection() && editing.row == cell->getRow() &&
        editing.columnId == cell->getColumnId())
        editing = {};
}

// Makes an existing cell component read its value again. False when the row has no place in the
// list or the cell has no component.
bool DataViewComponent::refreshCell(t_jdataview_section *s, int row, int columnId)
{
    const int flat = list->rowForSectionRow(s, row);
    DataTableComponent *cell =
        flat >= 0 ? cellOf(list->getCellComponent(columnId, flat)) : nullptr;
    if (!cell) return false;
    cell->updateFromClient();
    list->repaint(list->getCellPosition(columnId, flat, true));
    return true;
}

/* Kind 0 (or one not built) leaves the cell to painting; a component of the same row id and
   kind is kept, another replaced (a kept one of another kind would never show the kind asked
   for), and an edit under way goes on in the new one. */
juce::Component *DataViewComponent::refreshComponentForCell(void *section, int row, int columnId,
                                                            bool, juce::Component *existing)
{
    // The list box hands over the existing component and expects it back or deleted. Holding it
    // here means that a return of null deletes it, and release() gives the ownership back.
    std::unique_ptr<juce::Component> old(existing);
    t_jcolumn *c = column_of(table, columnId);
    auto *s = section_cast(section);
    const t_rowref id = c && s ? jdataview_section_getrowid(table, s, row) : nullptr;
    if (!id) return nullptr;
    DataTableComponent *cell = cellOf(old.get());
    // Noted before the component can be replaced, as the new one must take the edit up again at
    // the end.
    const bool editing = cell && cell->isEditing();
    // The list box updates every row it keeps, also those out of sight; a row scrolled into
    // sight is updated again then. Out of sight a component stays only while it is its row's.
    if (!editing && !rowInSight(list->rowForSectionRow(s, row))) {
        // Compared by row id, because the same position may hold another row after a sort. A kept
        // component is told its position again, and the client is not asked for a kind while the
        // row is out of sight.
        if (!cell || cell->getRowId() != id) return nullptr;
        cell->setCell(s, row, columnId);
        return old.release();
    }
    int32_t options = 0;
    t_symbol *argument = nullptr;
    const int32_t kind = cell_kind(table, c, id, options, argument);
    if (!cell || cell->getRowId() != id || cell->getKind() != kind) {
        // From here "cell" points to a deleted object until it is set to the new one.
        old.reset();
        std::unique_ptr<DataTableComponent> made =
            createCellComponent(this, kind, options, argument);
        // No component means a painted cell. The table is tested again because making a component
        // may run client code that detaches the view.
        if (!made || !table) return nullptr;
        cell = made.get();
        old = std::move(made);
    }
    if (juce::Component *rowComponent = list->getRowComponentForSectionRow(s, row))
        rowComponent->setMouseClickGrabsKeyboardFocus(false);
    // Three things must agree: the row is enabled, the cell is enabled, and the component's own
    // options do not disable it.
    const bool enabled = jdataview_isrowenabled(table, id) &&
                         jdataview_iscellenabled(table, jcolumn_getname(c), id) &&
                         !(cell->getOptions() & JCOLUMN_DISABLED);
    cell->setEnabled(enabled);
    // Section, row, column and row id are set before the update from the client, which needs to
    // know which value to fetch.
    cell->setCell(s, row, columnId);
    cell->setRowId(id);
    cell->updateFromClient();
    cell->updateFinished();
    if (editing && !cell->isEditing()) cell->beginEditing();
    return old.release();
}

// The row's rectangle is relative to the list, and so is the viewport's, taken without its scroll
// bars. A row under the header is thus out of sight, while one partly visible counts as in sight.
bool DataViewComponent::rowInSight(int flat) const
{
    if (flat < 0) return false;
    const juce::Viewport &port = *list->getViewport();
    return list->getRowPosition(flat, true).intersects(juce::Rectangle<int>(
        port.getX(), port.getY(), port.getViewWidth(), port.getViewHeight()));
}

// Null for an unknown column, for a row with no place in the list and for a cell that is painted
// without a component.
juce::Component *DataViewComponent::cellComponent(t_symbol *column, t_rowref row) const
{
    t_jcolumn *c = table ? jdataview_getnamedcolumn(table, column) : nullptr;
    const int flat = c ? flatRowOf(row) : -1;
    if (flat < 0) return nullptr;
    return cellOf(list->getCellComponent(column_id(c), flat));
}

int DataViewComponent::getColumnAutoSizeWidth(void *section, int columnId)
{
    return columnAutoSizeWidth(section_cast(section), columnId);
}

/* Widths measured in the component's font over every row of the section. */
int DataViewComponent::columnAutoSizeWidth(t_jdataview_section *s, int columnId)
{
    t_jcolumn *c = column_of(table, columnId);
    if (!c) return 0;
    const double zoom = zoomFactor();
    auto zoomed = [zoom](int width) { return static_cast<int>(std::lround(width * zoom)); };
    // A column that does not size itself keeps its set width, or 100 when that is not positive,
    // scaled by the zoom: 80 at a zoom of 1.5 gives 120.
    if (!c->autosize) return zoomed(jcolumn_getwidth(c) > 0 ? jcolumn_getwidth(c) : 100);
    auto measure = [this](const juce::String &text) {
        return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
    };
    // The column's title counts as well, and no column is measured narrower than 32.
    int widest = std::max(32, measure(list->getHeader().getColumnName(columnId)));
    t_jdataview *x = jd::table_of(table);
    const int32_t rows = jdataview_section_getnumrows(table, s);
    char text[2048];
    for (int32_t i = 0; x && i < rows; ++i) {
        const t_rowref row = jdataview_section_getrowid(table, s, i);
        jd::cell_text(x, jcolumn_getname(c), row, text, sizeof text);
        // An empty cell cannot widen the column, so the client is not asked for its kind.
        if (!*text) continue;
        int32_t options = 0;
        t_symbol *argument = nullptr;
        const int32_t kind = cell_kind(table, c, row, options, argument);
        widest = std::max(widest, measure(juce::String::fromUTF8(text)) +
                                      (kind == JCOLUMN_COMPONENT_MENU ? 20 : 0));
    }
    // The margin is added before scaling: a widest text of 92 gives 100, and 200 at a zoom of 2.
    return zoomed(widest + 8);
}

/* The click screen */

void DataViewComponent::openClickScreen(t_object *target)
{
    // Covers the whole view with a component that takes the clicks for the target; an earlier
    // screen is replaced. It is brought to the front without taking the keyboard focus.
    clickScreen = std::make_unique<DataViewClickScreenComponent>(*this, target);
    clickScreen->setBounds(getLocalBounds());
    addAndMakeVisible(*clickScreen);
    clickScreen->toFront(false);
    setAlwaysOnTop(true);
}

// Deleting the component also removes it from this view. Nothing happens when none is open.
void DataViewComponent::closeClickScreen()
{
    clickScreen.reset();
}

/* Geometry in the table's terms */

int DataViewComponent::rowHeight() const
{
    return list->getRowHeight();
}

int DataViewComponent::headerHeight() const
{
    return list->getHeaderHeight();
}

// The index is the table's, which can differ from the position in the header once columns have
// been moved. A hidden or unknown column has width 0.
int DataViewComponent::columnWidth(int index) const
{
    t_jcolumn *c = table ? jdataview_getnthcolumn(table, index) : nullptr;
    const juce::TableHeaderComponent &header = list->getHeader();
    return c && header.isColumnVisible(column_id(c)) ? header.getColumnWidth(column_id(c)) : 0;
}

juce::Rectangle<int> DataViewComponent::cellBounds(int rowIndex, int columnIndex) const
{
    t_jcolumn *c = table ? jdataview_getnthcolumn(table, columnIndex) : nullptr;
    const int flat = table ? flatRowOf(jdataview_getnthrow(table, rowIndex)) : -1;
    if (!c || flat < 0) return {};
    // The list answers in its own coordinates, so its position is added to get those of this
    // component.
    return list->getCellPosition(column_id(c), flat, true) + list->getPosition();
}

int DataViewComponent::rowAt(int y) const
{
    // Into the list's coordinates; an x of 1 is enough, as a row spans the width.
    const juce::Point<int> at(1, y - list->getY());
    // The header and the area outside the viewport belong to no row.
    if (!table || !list->getViewport()->getBounds().contains(at)) return -1;
    const t_rowref row = rowIdOfFlatRow(list->getRowContainingPosition(at.x, at.y));
    if (!row) return -1;
    const int32_t count = jdataview_getnumrows(table);
    // The answer is the row's number in the whole table, counted across sections, so the id is
    // searched for. A section bar has no id and has already given -1.
    for (int32_t i = 0; i < count; ++i)
        if (jdataview_getnthrow(table, i) == row) return i;
    return -1;
}

int DataViewComponent::columnAt(int x) const
{
    if (!table || x < 0) return -1;
    const juce::TableHeaderComponent &header = list->getHeader();
    // The header moves sideways as the list scrolls, so converting the point into its coordinates
    // takes the scrolling into account. The id is 0 beyond the last column, which skips the
    // search.
    const int id = header.getColumnIdAtX(header.getLocalPoint(this, juce::Point<int>(x, 0)).x);
    const int32_t count = jdataview_getnumcolumns(table);
    for (int32_t i = 0; id != 0 && i < count; ++i)
        if (column_id(jdataview_getnthcolumn(table, i)) == id) return i;
    return -1;
}

/* Values */

/* One change of begin, value and end; the table may be freed from inside it. */
void DataViewComponent::sendValue(t_symbol *column, t_rowref row, int32_t ac, t_atom *av)
{
    // Nothing is sent once the table has announced that it is being freed.
    if (!table || goingAway) return;
    t_jdataview_section *s = nullptr;
    const int32_t index = row ? jdataview_row2id(table, row, &s) : -1;
    t_jcolumn *c = jdataview_getnamedcolumn(table, column);
    t_object *client = jdataview_getclient(table);
    // Checked before the first message, so a client never gets the begin of a change that cannot
    // be followed by a value.
    if (!s || !c || !jcolumn_getvaluemsg(c) || !zgetfn(client, jcolumn_getvaluemsg(c))) return;
    const int id = column_id(c);
    // The client may delete this view during a message. The pointer then becomes null and has to
    // be tested before the table member is read; a cleared table means the view was detached,
    // which also ends the sequence. The column pointer is not used after this, just its id.
    juce::Component::SafePointer<DataViewComponent> alive(this);
    cellBeginChange(s, index, id);
    if (alive && alive->table) cellSetValue(s, index, id, ac, av);
    if (alive && alive->table) cellEndChange(s, index, id);
    if (alive && alive->table) rebuild();
}
