// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component's answers to the pointer and the keys over its rows and cells
   (clicks by the list's own selection rules, cell menus, hover with the tables's enter, move
   and leave messages and the cell's badge, tooltips, row drags, Return, Delete and type-ahead),
   and the services its cell components use to read and write their cell. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/InfoButtonComponent.h"
#include "ui/dataview/TableHeaderCaption.h"
#include "ui/dataview/cells/DataTableComponent.h"
#include "ui/dataview/jdataview_internal.h"
#include "ui/widgets/desktop_query.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_atom.h"
#include "zol_jgraphics.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_windows.h"

namespace {
namespace dataview_interaction {

using CellMessage = void *(*)(t_object *, t_symbol *, t_rowref, double *);

/* A column message the client answers, called with its C arguments and the point. */
void send_point(t_object *client, t_symbol *message, t_symbol *column, t_rowref row,
                juce::Point<float> at)
{
    // The method is fetched and called through its exact C type, so the row id and the pointer to
    // the point arrive as the client's function declares them. xy lives on this stack frame: a
    // client that wants the point after the call must copy it.
    if (!jd::answers(client, message)) return;
    double xy[2] = {at.x, at.y};
    as_function<CellMessage>(zgetfn(client, message))(client, column, row, xy);
}

/* A theme or client colour as 32-bit ARGB: channels truncated, alpha clamped. */
juce::Colour pixel_of(const t_jrgba &c)
{
    auto channel = [](double v) {
        return static_cast<juce::uint8>(std::clamp(v, 0.0, 1.0) * 255.0);
    };
    const double a = c.alpha;
    // Alpha is scaled by 255.996 where the channels use 255, so values just under 1 become opaque:
    // 0.998 gives 255 as alpha but 254 as a channel. The cast truncates in both cases, so 0.5
    // gives 127 either way.
    const auto alpha = static_cast<juce::uint8>(a <= 0 ? 0 : a >= 1 ? 255 : a * 255.996);
    return juce::Colour(channel(c.red), channel(c.green), channel(c.blue), alpha);
}

/* Bits 1 bold, 2 italic, 4 underlined. */
juce::Font styled(juce::Font f, t_atom_long style)
{
    // The bits combine, so 3 gives bold italic. f is a copy, which keeps the caller's font plain
    // for the next cell.
    if (style & 1) f.setBold(true);
    if (style & 2) f.setItalic(true);
    if (style & 4) f.setUnderline(true);
    return f;
}

/* A client's text cut to its last whole character. */
juce::String whole_utf8(const char *text, size_t size)
{
    // The length is looked for within size only, so text that fills its buffer without a
    // terminator is not read past the end. Bytes are then dropped from the end until the rest is
    // valid UTF-8: a two-byte character of which only the first byte fitted costs one step. An
    // invalid byte in the middle drops everything from there on.
    size_t length = strnlen(text, size);
    while (length > 0 && !juce::CharPointer_UTF8::isValidString(text, static_cast<int>(length)))
        --length;
    return juce::String::fromUTF8(text, static_cast<int>(length));
}

// Blanks and the codes 9 to 13 (tab to carriage return) do not count. A key without a character
// gives an empty string and so false, which keeps such keys out of the type-ahead text.
bool has_text_character(const juce::String &text)
{
    for (auto c : text)
        if (c != ' ' && (c < 9 || c > 13)) return true;
    return false;
}

}  // namespace dataview_interaction
}  // namespace

namespace dvi = dataview_interaction;

// The gate the cell methods pass through before they speak to the client. When it answers true,
// id, column and the client are present and so is *c, because the name was read from that column;
// callers then use c-> without a test. On the early return *c is not written, so callers start it
// as null.
bool DataViewComponent::cellOfSection(void *section, int row, int columnId, t_rowref &id,
                                      t_symbol *&column, t_jcolumn **c) const
{
    id = nullptr;
    column = nullptr;
    auto *s = static_cast<t_jdataview_section *>(section);
    if (!table || !s || !jdataview_getclient(table)) return false;
    id = jdataview_section_getrowid(table, s, row);
    t_jcolumn *found = columnById(columnId);
    column = found ? jcolumn_getname(found) : nullptr;
    if (c) *c = found;
    return id && column;
}

/* Selection */

void DataViewComponent::takeListSelection()
{
    // While updatingList is above zero the component itself is changing the list, and writing that
    // selection back would overwrite the table's with a half-made one.
    if (!table || updatingList) return;
    std::set<t_rowref> rows;
    const juce::SparseSet<int> flat = list->getSelectedRows();
    // The ranges are half open: rows 2 to 4 come as start 2, end 5. Flat positions count the
    // section header rows too; those have no row id and drop out here, so a selected header adds
    // nothing to the table's selection.
    for (int r = 0; r < flat.getNumRanges(); ++r)
        for (int i = flat.getRange(r).getStart(); i < flat.getRange(r).getEnd(); ++i)
            if (t_rowref id = rowIdOfFlatRow(i)) rows.insert(id);
    jdataview_setselectioninview(table, this, std::move(rows));
}

// The row passed in is ignored: one row cannot describe a multiple selection, so the list's whole
// selection is read anew.
void DataViewComponent::selectedRowChanged(void *, int)
{
    takeListSelection();
}

void DataViewComponent::selectionCleared()
{
    takeListSelection();
}

// The selection is taken explicitly after the deselection, so the table's is written even if the
// list reports no change, as when nothing was selected in it. Taking it twice does no harm, since
// both times it is the same empty set.
void DataViewComponent::backgroundClicked(const juce::MouseEvent &)
{
    list->deselectAllRows();
    takeListSelection();
}

/* Clicks */

void DataViewComponent::cellClicked(void *section, int row, int columnId, const juce::MouseEvent &e)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    if (!cellOfSection(section, row, columnId, id, column, &c)) return;
    // The cell menu waits for the user and the client's methods may do anything, including closing
    // this view or taking its table away. Both alive and table are therefore tested again after
    // each such call, before a member is touched.
    juce::Component::SafePointer<DataViewComponent> alive(this);
    if (c->cellmenumsg) showCellMenu(c, id);
    if (!alive || !table) return;
    // Read after the menu has closed, so it tells the state at that moment. A click that leaves
    // its row unselected sends no "selected", but the column's click message still goes out.
    const bool selected = isSelected(id);
    if (list->getWantsKeyboardFocus()) list->grabKeyboardFocus();
    repaint();
    t_object *client = jdataview_getclient(table);
    static t_symbol *const selectedMessage = gensym("selected");
    if (selected && jd::answers(client, selectedMessage))
        object_method(client, selectedMessage, column, id);
    if (!alive || !table || !c->clickmsg) return;
    const int flat = list->rowForSectionRow(section, row);
    // The click is told relative to the cell's top left: both positions are taken in the list's
    // coordinates and subtracted. A press at 130, 58 in the list on a cell at 100, 40 is sent as
    // 30, 18.
    const juce::Point<float> at = e.getEventRelativeTo(list.get()).position -
                                  list->getCellPosition(columnId, flat, true).getPosition().toFloat();
    dvi::send_point(client, c->clickmsg, column, id, at);
}

void DataViewComponent::cellDoubleClicked(void *section, int row, int columnId,
                                          const juce::MouseEvent &)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    static t_symbol *const doubleclick = gensym("doubleclick");
    if (!cellOfSection(section, row, columnId, id, column)) return;
    t_object *client = jdataview_getclient(table);
    if (jd::answers(client, doubleclick)) object_method(client, doubleclick, column, id);
}

// Selects for a click that a cell component received, then tells the client "selected". Ctrl
// toggles the row, Shift keeps the other selected rows, and a plain click selects the row alone.
// When jdataview_getcanselect answers 0, both modifiers are ignored. The modifiers come from the
// current input state, since no mouse event is passed in.
void DataViewComponent::cellClick(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    if (!cellOfSection(section, row, columnId, id, column)) return;
    const juce::ModifierKeys mods = InputState::current().modifiers();
    const bool multiple = jdataview_getcanselect(table) != 0;
    if (multiple && mods.isCtrlDown()) {
        list->toggleSectionRowSelection(section, row);
        // The toggle may just have switched the row off, and then the client must not hear
        // "selected" for it.
        if (!list->isSectionRowSelected(section, row)) return;
    } else {
        const int flat = list->rowForSectionRow(section, row);
        if (flat < 0) return;
        list->selectRow(flat, false, !(multiple && mods.isShiftDown()));
    }
    // Changing the list's selection leads back through takeListSelection into the table and
    // whoever listens to it, so the table may be gone by now.
    if (!table) return;
    t_object *client = jdataview_getclient(table);
    static t_symbol *const selectedMessage = gensym("selected");
    if (jd::answers(client, selectedMessage)) object_method(client, selectedMessage, column, id);
}

// Selects the clicked row alone, whatever the modifiers and even when it was one of several
// selected rows. Unlike cellClick, it still sends its message when the row has no place in the
// list; only the selection is skipped then.
void DataViewComponent::cellContextClick(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    if (!cellOfSection(section, row, columnId, id, column)) return;
    const int flat = list->rowForSectionRow(section, row);
    if (flat >= 0) list->selectRow(flat, false, true);
    if (!table) return;
    t_object *client = jdataview_getclient(table);
    static t_symbol *const contextualclick = gensym("contextualclick");
    if (jd::answers(client, contextualclick)) object_method(client, contextualclick, column, id);
}

/* The client's items, numbered from 1; a flags array the client leaves out enables all. */
DataViewComponent::CellMenu DataViewComponent::cellMenu(t_jcolumn *c, t_rowref id) const
{
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (!c || !jd::answers(client, c->cellmenumsg)) return nullptr;
    t_atom_long count = 0;
    t_atom *items = nullptr;
    char *flags = nullptr;
    object_method(client, c->cellmenumsg, c->name, id, &count, &items, &flags);
    CellMenu menu = styledCellMenu();
    if (!menu) return nullptr;
    // A separator uses up a number too: the items A, -, B get the ids 1 and 3. An id less one is
    // thus always the index in the client's own array, and 0 stays free to mean that nothing was
    // chosen.
    for (t_atom_long i = 0; items && i < count; ++i) {
        char *text = nullptr;
        t_atom_long size = 0;
        // With size 0 and a null pointer atom_gettext allocates the text itself, so it is copied
        // into a string and freed at once. If no text comes back, the item is added with an empty
        // label, which keeps the numbering intact.
        atom_gettext(1, &items[i], &size, &text, 0);
        const std::string item = text ? text : "";
        sysmem_freeptr(text);
        if (item == "-")
            jpopupmenu_addseparator(menu.get());
        else
            jpopupmenu_additem(menu.get(), static_cast<int32_t>(i + 1), item.c_str(), nullptr, 0,
                               flags && flags[i] == 0, nullptr);
    }
    return menu;
}

DataViewComponent::CellMenu DataViewComponent::styledCellMenu()
{
    CellMenu menu(jpopupmenu_create());
    if (!menu) return nullptr;
    jpopupmenu_setstandardstyle(menu.get(), 1, 0, 0);
    setMenuHeaderColour(menu.get());
    return menu;
}

void DataViewComponent::setMenuHeaderColour(t_jpopupmenu *menu)
{
    // Without such a colour in the interface the menu keeps the header colour of its style.
    if (const t_jcolor *header = jcolor_lookup(gensym("inspector_menuheader"))) {
        const double *on = header->oncolor;
        jpopupmenu_setheadercolor(menu, t_jrgba{on[0], on[1], on[2], on[3]});
    }
}

// Runs the menu to its end and sends the client the chosen number as given out by cellMenu.
// menuOpen is set for the whole wait and cleared only if the component outlived it; the menu
// itself is a local and is destroyed on every path.
void DataViewComponent::showCellMenu(t_jcolumn *c, t_rowref id)
{
    CellMenu menu = cellMenu(c, id);
    if (!menu) return;
    juce::Component::SafePointer<DataViewComponent> alive(this);
    menuOpen = true;
    const juce::Point<int> at = juce::Desktop::getMousePosition();
    const int result = jpopupmenu_popup(menu.get(), t_pt{double(at.x), double(at.y)}, 0);
    if (!alive) return;
    menuOpen = false;
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    // 0 means the menu was closed without a choice, and nothing is sent. The number is widened to
    // pointer size because object_method takes its arguments as pointer-sized values.
    if (result != 0 && jd::answers(client, c->cellmenuresultmsg))
        object_method(client, c->cellmenuresultmsg, c->name, id,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(result)));
}

/* Hover */

void DataViewComponent::tellCellEntered(t_jcolumn *c, t_rowref id, const juce::MouseEvent &e)
{
    // The client fills in up to four answers about the cell's clue. Headline, text and a nonzero
    // fromFile together go to jclue_showclue as symbols. Otherwise one of the two texts is enough
    // for jclue_settext, the absent one becoming empty, and only there is kind used. With neither,
    // the clue stays as it was.
    t_object *client = jdataview_getclient(table);
    if (jd::answers(client, c->cellcluemsg)) {
        t_symbol *headline = nullptr, *text = nullptr;
        t_atom_long fromFile = 0, kind = 0;
        object_method(client, c->cellcluemsg, c->name, id, &headline, &text, &fromFile, &kind);
        if (headline && text && fromFile) jclue_showclue(headline, text);
        else if (headline || text)
            jclue_settext(static_cast<int32_t>(kind), headline ? headline->s_name : "",
                          text ? text->s_name : "");
    }
    dvi::send_point(client, c->cellentermsg, c->name, id, e.position);
}

void DataViewComponent::dropInfoButton()
{
    if (!infoButton) return;
    infoButton.reset();
    repaint();
}

// Tells the client first, then records the hovered cell, and only then considers the badge. The
// order matters: hovered is also right for cells that get no badge, and the table is tested after
// the client has been called.
void DataViewComponent::cellMouseEnter(void *section, int row, int columnId,
                                       const juce::MouseEvent &e)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    if (!cellOfSection(section, row, columnId, id, column, &c)) return;
    tellCellEntered(c, id, e);
    if (!table) return;
    hovered = {row, columnId, section};
    const bool active = DesktopQuery::current().windowActive(*this);
    if (!c->infobutton || !active) return;
    // Coming back to the cell from its own badge enters the cell again. The badge is kept then,
    // where making a new one would start its waiting over.
    if (infoButton && infoButton->belongsTo(section, row, columnId)) return;
    dropInfoButton();
    const int flat = list->rowForSectionRow(section, row);
    if (flat < 0) return;
    const juce::Rectangle<int> cell = list->getCellPosition(columnId, flat, true);
    const juce::Rectangle<int> badge =
        getInfoButtonBounds(section, row, columnId, cell.getWidth(), cell.getHeight());
    // The letter takes the row's ground colour and is passed along with the cell's text colour, so
    // the badge fits striped rows. The parity is that of the flat row, header rows included.
    const juce::Colour letter = rowColour(id, std::abs(flat) % 2);
    auto made = std::make_unique<InfoButtonComponent>(
        *this, letter.getARGB(), cellGetTextColour(section, row, columnId).getARGB(), section,
        row, columnId);
    made->setOpaque(false);
    // The badge is placed in screen coordinates: list origin, plus the cell within the list, plus
    // the badge within the cell, plus 2 each way. With the list at 500, 300, the cell at 100, 40
    // and the badge at 60, 3 it lands at 662, 345. withPosition keeps its size.
    made->setBounds(badge.withPosition(cell.getPosition() + list->getScreenPosition() +
                                       badge.getPosition() + juce::Point<int>(2, 2)));
    infoButton = std::move(made);
    infoButton->startWaiting(200);
    repaint();
}

void DataViewComponent::cellMouseMove(void *section, int row, int columnId,
                                      const juce::MouseEvent &e)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    if (!cellOfSection(section, row, columnId, id, column, &c)) return;
    // A move may be the first event told of a cell. It then counts as entering it, so the client
    // gets the enter message before the move message. No badge is made on this path.
    if (row != hovered.row || columnId != hovered.columnId || section != hovered.section) {
        hovered = {row, columnId, section};
        tellCellEntered(c, id, e);
        if (!table) return;
    }
    dvi::send_point(jdataview_getclient(table), c->cellmovemsg, column, id, e.position);
}

// The leave message needs a cell that still resolves, but hovered is cleared in any case: the row
// or section may have been removed under the pointer, and its section pointer must not be kept.
void DataViewComponent::cellMouseExit(void *section, int row, int columnId,
                                      const juce::MouseEvent &e)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    if (cellOfSection(section, row, columnId, id, column, &c)) {
        if (c->cellcluemsg) jclue_clear();
        dvi::send_point(jdataview_getclient(table), c->cellleavemsg, column, id, e.position);
    }
    hovered = {};
    // The badge is a component of its own lying over the cell, so moving onto it makes the cell
    // report an exit. It is dropped only when the pointer is not on it; otherwise it would vanish
    // as soon as it was reached.
    if (infoButton &&
        !infoButton->reallyContains(infoButton->getLocalPoint(nullptr, e.getScreenPosition()),
                                    true))
        dropInfoButton();
}

juce::Rectangle<int> DataViewComponent::getInfoButtonBounds(void *section, int row, int columnId,
                                                            int w, int h)
{
    // The badge follows the text but is held inside the cell. With h 20, indent 10 and a text
    // width of 50.6, x0 is 10 + 50 + 7 = 67. A cell 200 wide allows up to 186, so x is 67; one 60
    // wide allows 46, which puts the badge over the end of the text's place. Its size is 10 and
    // its top is at 4.
    const double textWidth = std::trunc(cellGetTextWidth(section, row, columnId));
    const int x0 = static_cast<int>(cellGetIndent(section, row, columnId) + textWidth + 7);
    const int x = static_cast<int>(std::min<double>(x0, w - (h * 0.5 + 4)));
    const int size = static_cast<int>(h * 0.5);
    return {x, static_cast<int>(h * 0.2), size, size};
}

/* Tooltips and drags */

juce::String DataViewComponent::getCellTooltip(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    static t_symbol *const ask = gensym("getcelltooltip");
    if (!cellOfSection(section, row, columnId, id, column)) return {};
    t_object *client = jdataview_getclient(table);
    if (!jd::answers(client, ask)) return {};
    const juce::Rectangle<int> cell =
        list->getCellPosition(columnId, list->rowForSectionRow(section, row), true);
    // The client gets the cell's x, y, width and height in the list's coordinates.
    double area[4] = {double(cell.getX()), double(cell.getY()), double(cell.getWidth()),
                      double(cell.getHeight())};
    constexpr t_ptr_int size = 2048;
    // The buffer starts empty, so a client that writes nothing gives no tooltip. The last byte is
    // set to 0 after the call in case the client filled the buffer to the brim, and whole_utf8
    // then removes a character cut in two at the end.
    char text[size] = "";
    object_method(client, ask, column, id, area, text, reinterpret_cast<void *>(size));
    text[size - 1] = 0;
    return dvi::whole_utf8(text, size);
}

// Collects the client's objects for the dragged rows into the drag object and returns its pointer
// as text. Here the rows are counted within the section, not flat. Empty text stands for nothing
// to drag.
juce::String DataViewComponent::getDragSourceDescription(void *section,
                                                         const juce::SparseSet<int> &rows)
{
    static t_symbol *const rowobject = gensym("getrowobject"), *const candrag = gensym("candrag");
    if (!table || !jdataview_getdragenabled(table)) return {};
    t_object *client = jdataview_getclient(table);
    auto *s = static_cast<t_jdataview_section *>(section);
    if (!jd::answers(client, rowobject) || !s) return {};
    t_object *drag = nullptr;
    for (int r = 0; r < rows.getNumRanges(); ++r) {
        for (int i = rows.getRange(r).getStart(); i < rows.getRange(r).getEnd(); ++i) {
            const t_rowref id = jdataview_section_getrowid(table, s, i);
            auto *object = id ? static_cast<t_object *>(object_method(client, rowobject, id))
                              : nullptr;
            if (!object) continue;
            // An object that does not answer "candrag" may be dragged; only one that answers 0 is
            // left out.
            if (zgetfn(object, candrag) && !object_method(object, candrag)) continue;
            // The drag object is fetched and reset at the first object that can be dragged, so an
            // attempt with none leaves its contents as they were.
            if (!drag) {
                drag = jdrag_get();
                jdrag_reset(drag);
            }
            jdrag_additem(drag, object, JDRAG_ITEM_KEPT);
        }
    }
    return drag ? juce::String(jdrag_pointerstring(drag)) : juce::String();
}

/* Keys */

void DataViewComponent::returnKeyPressed(void *section, int row)
{
    // Only a selected row reacts to Return.
    if (!table || !list->isSectionRowSelected(section, row)) return;
    auto activate = [this, section, row](int columnId) {
        DataTableComponent *cell = cellOf(list->getCellComponentForSectionRow(section, row, columnId));
        return cell && cell->activate();
    };
    // A table with a value column tries that column's cell alone and stops there, even if the cell
    // declines. Without one, the visible columns are tried in the header's order until a cell
    // accepts; a cell without a component counts as declining.
    if (t_jcolumn *value = jdataview_getvaluecolumn(table)) {
        activate(static_cast<int>(jcolumn_getid(value)));
        return;
    }
    const juce::TableHeaderComponent &header = list->getHeader();
    for (int i = 0; i < header.getNumColumns(true); ++i)
        if (activate(header.getColumnIdOfIndex(i, true))) return;
}

void DataViewComponent::deleteKeyPressed(void *, int)
{
    // All selected rows are deleted, not just the one the key was pressed on, and only when the
    // table has this switched on.
    t_jdataview *x = jd::table_of(table);
    if (x && x->deletekeydeletes) jdataview_deleteselectedrows(table);
}

bool DataViewComponent::keyPressedOnRow(const juce::KeyPress &key, void *section, int)
{
    if (!table) return false;
    const juce::uint32 now = InputState::current().milliseconds();
    // Type-ahead starts anew after a pause of more than 1000 ms. With "b" at 5000 and "a" at 5800
    // the table looks for "ba"; "c" at 6900 comes 1100 ms later and is looked for alone. The
    // subtraction is unsigned, so it stays right when the millisecond counter wraps. typedAt moves
    // only with text characters, so other keys do not prolong the wait.
    if (now - typedAt > 1000) {
        typed.clear();
        jdataview_typeselect(table, "");
    }
    // Space on a row and Tab are taken here without being typed. Space without a row falls
    // through, but has_text_character turns it away, so a blank never enters the typed text.
    if ((key.getKeyCode() == ' ' && section) || key.getKeyCode() == juce::KeyPress::tabKey)
        return true;
    const juce::String character = juce::String::charToString(key.getTextCharacter());
    if (dvi::has_text_character(character)) {
        typed += character;
        typedAt = now;
        // The table is given the whole text typed so far, not the new character, so each key
        // narrows the search.
        jdataview_typeselect(table, typed.toRawUTF8());
    }
    return false;
}

// A plain Return is declined before it can touch the type-ahead state. Every other key runs
// through the same path as on a row, with a null section, which is why Space is not swallowed
// here.
bool DataViewComponent::keyPressedWithoutRow(const juce::KeyPress &key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::returnKey &&
        !(mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()))
        return false;
    return keyPressedOnRow(key, nullptr, 0);
}

/* Editing */

void DataViewComponent::beginEditingCell(void *section, int row, int columnId)
{
    // A row out of view has no cell component. Scrolling to it lets the list make one, so the cell
    // is looked up a second time; if there is still none, as for a plain text cell, nothing is
    // edited.
    auto *cell = cellOf(list->getCellComponentForSectionRow(section, row, columnId));
    if (!cell) {
        list->scrollToSectionRow(section, row);
        cell = cellOf(list->getCellComponentForSectionRow(section, row, columnId));
    }
    if (cell) cell->beginEditing();
}

/* Values */

void DataViewComponent::cellBeginChange(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    if (!cellOfSection(section, row, columnId, id, column, &c)) return;
    // The table is kept in a local because the client's answer to the begin message may clear the
    // member. The begin message goes out before the table is marked as changing.
    t_object *dv = table;
    if (jd::answers(jdataview_getclient(dv), c->beginmsg))
        object_method(jdataview_getclient(dv), c->beginmsg, column, id);
    if (jd::table_of(dv)) jdataview_setchanging(dv, 1);
}

void DataViewComponent::cellEndChange(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    // goingAway is tested first, so a cell that closes during teardown sends nothing. The changing
    // mark is taken off before the end message, the mirror of cellBeginChange, so the client hears
    // the end with the table no longer marked by this change.
    if (goingAway || !cellOfSection(section, row, columnId, id, column, &c)) return;
    jdataview_setchanging(table, 0);
    t_object *client = jdataview_getclient(table);
    if (jd::answers(client, c->endmsg)) object_method(client, c->endmsg, column, id);
}

// The one way by which the cell setters reach the client. The atoms stay the caller's and may be
// freed right after, so the client must copy what it keeps.
void DataViewComponent::cellSetValue(void *section, int row, int columnId, int32_t ac, t_atom *av)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    if (!cellOfSection(section, row, columnId, id, column, &c)) return;
    t_object *client = jdataview_getclient(table);
    if (jd::answers(client, c->valuemsg))
        object_method(client, c->valuemsg, column, id,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av);
}

void DataViewComponent::cellSetInt(void *section, int row, int columnId, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    cellSetValue(section, row, columnId, 1, &a);
}

void DataViewComponent::cellSetFloat(void *section, int row, int columnId, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    cellSetValue(section, row, columnId, 1, &a);
}

// Sends the text in one of three forms, asString winning over asSymbol. As a string object or a
// symbol, "1 2 foo" stays one value; otherwise it is parsed into three atoms, two numbers and a
// symbol. Text that cannot be parsed is not sent, and the cell's value stays as it was.
void DataViewComponent::cellSetText(void *section, int row, int columnId, const juce::String &text,
                                    bool asSymbol, bool asString)
{
    t_atom a;
    if (asString) {
        t_string *string = string_new(text.toRawUTF8());
        if (!string) return;
        atom_setobj(&a, string);
        cellSetValue(section, row, columnId, 1, &a);
        // The string object belongs to this method and is released after the call; a client that
        // keeps it needs its own reference or copy.
        object_free(string);
        return;
    }
    if (asSymbol) {
        atom_setsym(&a, gensym(text.toRawUTF8()));
        cellSetValue(section, row, columnId, 1, &a);
        return;
    }
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, text.toRawUTF8()) != ZOL_ERR_NONE) return;
    cellSetValue(section, row, columnId, ac, av);
    sysmem_freeptr(av);
}

t_atom_long DataViewComponent::cellValues(t_symbol *column, t_rowref row, t_atom *av) const
{
    static t_symbol *const getcellvalue = gensym("getcellvalue");
    // All atoms are set to 0 first, so the caller's array is readable even when the client does
    // not answer or fills in fewer than it reports.
    for (t_atom_long i = 0; i < cellValueCapacity; ++i) atom_setlong(&av[i], 0);
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (!column || !row || !jd::answers(client, getcellvalue)) return 0;
    // count goes in as the room in av and comes back as the number of atoms written. It is clamped
    // because callers index by it: 20 becomes 16 and -1 becomes 0.
    t_atom_long count = cellValueCapacity;
    object_method(client, getcellvalue, column, row, &count, av);
    return std::clamp<t_atom_long>(count, 0, cellValueCapacity);
}

/* atom_getlong reads a symbol as a decimal integer and warns of one that is none. */
t_atom_long DataViewComponent::cellValueInt(t_symbol *column, t_rowref row) const
{
    t_atom av[cellValueCapacity];
    return cellValues(column, row, av) > 0 ? atom_getlong(&av[0]) : 0;
}

t_atom_long DataViewComponent::cellGetInt(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    return cellOfSection(section, row, columnId, id, column) ? cellValueInt(column, id) : 0;
}

double DataViewComponent::cellGetFloat(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_atom av[cellValueCapacity];
    if (!cellOfSection(section, row, columnId, id, column)) return 0;
    return cellValues(column, id, av) > 0 ? atom_getfloat(&av[0]) : 0;
}

void DataViewComponent::cellGetIcon(void *section, int row, int columnId, void *icon)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    static t_symbol *const ask = gensym("getcellicon");
    if (!icon || !cellOfSection(section, row, columnId, id, column)) return;
    if (jd::answers(jdataview_getclient(table), ask))
        object_method(jdataview_getclient(table), ask, column, id, icon);
}

juce::String DataViewComponent::cellGetFilterValue(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    static t_symbol *const ask = gensym("getcellfilterval");
    if (!cellOfSection(section, row, columnId, id, column)) return {};
    t_object *client = jdataview_getclient(table);
    if (!jd::answers(client, ask)) return {};
    auto *s = static_cast<t_symbol *>(object_method(client, ask, column, id));
    return s ? juce::String::fromUTF8(s->s_name) : juce::String();
}

bool DataViewComponent::cellIsEditable(void *section, int row, int columnId)
{
    using Editable = t_atom_long (*)(t_object *, t_symbol *, t_rowref);
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    static t_symbol *const ask = gensym("getcelleditable");
    if (!cellOfSection(section, row, columnId, id, column)) return false;
    t_object *client = jdataview_getclient(table);
    // A cell is editable unless the client says otherwise, whereas a cell that cannot be resolved
    // is not.
    if (!jd::answers(client, ask)) return true;
    return as_function<Editable>(zgetfn(client, ask))(client, column, id) != 0;
}

juce::Colour DataViewComponent::cellGetTextColour(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    // The colour starts as the default and the client may write over it, so an unresolved cell or
    // a column without a colour message still gets a usable one.
    t_jrgba colour = jdataview_getdefaulttextcolor();
    if (cellOfSection(section, row, columnId, id, column, &c) &&
        jd::answers(jdataview_getclient(table), c->textcolormsg))
        object_method(jdataview_getclient(table), c->textcolormsg, column, id, &colour);
    return dvi::pixel_of(colour);
}

int DataViewComponent::cellGetIndent(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    static t_symbol *const ask = gensym("getcellindentlevel");
    // A spacing of 0 gives no indent whatever the level, so the client is not even asked.
    if (!cellOfSection(section, row, columnId, id, column, &c) || c->indentspacing == 0) return 0;
    t_object *client = jdataview_getclient(table);
    if (!jd::answers(client, ask)) return 0;
    const auto level = reinterpret_cast<t_ptr_int>(object_method(client, ask, column, id));
    const double x = double(level) * c->indentspacing;
    // Level 3 with a spacing of 12 gives 36. The clamp comes before the cast because converting a
    // double outside the range of int is undefined; a value that is not finite gives 0.
    return std::isfinite(x) ? static_cast<int>(std::clamp(x, -1.0e6, 1.0e6)) : 0;
}

t_atom_long DataViewComponent::cellTextStyle(t_jcolumn *c, t_rowref id) const
{
    // The client's method is handed two places to write to, so both must be there although only
    // the first is used.
    t_atom_long style = 0, other = 0;
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    if (c && jd::answers(client, c->textstylemsg))
        object_method(client, c->textstylemsg, c->name, id, &style, &other);
    return style;
}

t_atom_long DataViewComponent::cellGetTextStyle(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    return cellOfSection(section, row, columnId, id, column, &c) ? cellTextStyle(c, id) : 0;
}

float DataViewComponent::cellGetTextWidth(void *section, int row, int columnId)
{
    t_rowref id = nullptr;
    t_symbol *column = nullptr;
    t_jcolumn *c = nullptr;
    t_jdataview *x = jd::table_of(table);
    if (!x || !cellOfSection(section, row, columnId, id, column, &c)) return 0;
    char text[1024];
    jd::cell_text(x, column, id, text, sizeof text);
    const t_atom_long style = cellTextStyle(c, id);
    // The same styled font as in cellDrawText, so that the badge, placed by this width, lines up
    // with the text as drawn. Text longer than the buffer is measured as far as it fits.
    const juce::Font f = style ? dvi::styled(font, style) : font;
    return f.getStringWidthFloat(dvi::whole_utf8(text, sizeof text));
}

int DataViewComponent::cellDrawText(juce::Graphics &g, juce::Colour colour,
                                    const juce::String &text, float x, float w, float h,
                                    t_atom_long style, bool hasInfoButton)
{
    const juce::Font f = style ? dvi::styled(font, style) : font;
    // With a badge, w 60 and h 20 leave 60 - 17 - 4 = 39 for the text. Drawn from x 0 it covers 4
    // to 43, just short of the badge, which getInfoButtonBounds puts at 46 at the latest.
    const float room = (hasInfoButton ? w - (h * 0.5f + 7.0f) : w) - 4.0f;
    g.setFont(f);
    g.setColour(colour);
    g.drawText(text, juce::Rectangle<float>(std::round(x) + 4.0f, 0.0f, std::round(room), std::round(h)),
               juce::Justification::centredLeft, true);
    // This is the width of the full text, even where the drawing above shortened it with an
    // ellipsis.
    return static_cast<int>(std::ceil(f.getStringWidthFloat(text)));
}

std::optional<juce::AffineTransform> DataViewComponent::getZoom() const
{
    // Empty only when there is no patcher view; otherwise a uniform scale is returned, also when
    // the factor is 1.
    if (!patcherView) return std::nullopt;
    return juce::AffineTransform::scale(static_cast<float>(zoomFactor()));
}
