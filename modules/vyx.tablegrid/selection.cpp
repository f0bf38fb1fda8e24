// SPDX-License-Identifier: GPL-3.0-or-later
/* The select step, the cell output and the sync outlet and inlet of the grid box. The
   selection is a store of locations without atoms; the current cell is the views'. */
#include "selection.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/module_method.h"
#include "gridatoms.h"
#include "tablegrid.h"
#include "views.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

// Selecting a cell clamps the location, replaces the selection store's contents by the selection
// mode and moves the views' current cell, then queues the output and redraws. Output is deferred,
// so it reads the selection and cells as they are when the queue runs. Scroll and select messages
// go out on the sync outlet and come in from linked grids, where flags on the box force a repeated
// selection or keep an incoming one from being sent on. Cell contents are gathered as atoms behind
// a location and leave through one output function.
void add(functionblock *selection, int32_t col, int32_t row)
{
    selection->operations.setcell(selection, col, row, 0, nullptr);
}

void add_column(tablegrid *x, int32_t col)
{
    for (int32_t r = 0; r < x->rows; ++r) add(x->selection, col, r);
}

void add_row(tablegrid *x, int32_t row)
{
    for (int32_t c = 0; c < x->cols; ++c) add(x->selection, c, row);
}

/* Fills the selection for the location by the selection mode; false under mode 0. A place
   before the grid (-1, -1 above all) selects nothing in any mode. */
bool fill(tablegrid *x, int32_t col, int32_t row)
{
    if (x->selmode == 0) return false;
    // Mode 5 ends any editing, also for a place before the grid.
    if (x->selmode == 5 && x->views) x->views->editing = 0;
    // True with an empty selection, so the caller still queues its output and redraws to clear the
    // old highlight.
    if (col < 0 || row < 0) return true;
    switch (x->selmode) {
    case 2: add_column(x, col); break;
    case 3: add_row(x, row); break;
    case 4:
        // The first colhead rows and first rowhead columns act as heads. With one of each, (3, 0)
        // selects column 3, (0, 2) selects row 2, and the corner (0, 0) or an inner cell such as
        // (3, 2) only itself.
        if (row < x->colhead && col >= x->rowhead)
            add_column(x, col);
        else if (row >= x->colhead && col < x->rowhead)
            add_row(x, row);
        else if (col >= 0 && col < x->cols && row >= 0 && row < x->rows)
            add(x->selection, col, row);
        break;
    default: add(x->selection, col, row); break;
    }
    return true;
}

void send_later(tablegrid *x, t_symbol *command)
{
    tablegrid_senddata_later(x, command, 0, nullptr);
}

// The list is the column, the row and then the cell's atoms: a cell at 2, 3 holding a 5 gives 2 3
// a 5, an empty one just 2 3.
void output_location(tablegrid *x, int32_t col, int32_t row)
{
    std::vector<t_atom> list = {tablegrid_integer(col), tablegrid_integer(row)};
    tablegrid_appendcell(x, list, col, row);
    tablegrid_output(x, static_cast<int32_t>(list.size()), list.data());
}

void send_selection(tablegrid *x)
{
    functionblock *fb = x->selection;
    void *h = fb ? fb->operations.first(fb) : nullptr;
    if (!h) return;
    // Mode 0 sends one list per selected location; the other modes join the contents into one
    // list.
    if (x->outmode == 0) {
        for (; h; h = fb->operations.next(fb, h))
            output_location(x, tablegrid_cellcol(fb, h), tablegrid_cellrow(fb, h));
        return;
    }
    // The one list is led by the cell chosen (the current cell), not by the first place of
    // a column or row it selected.
    std::vector<t_atom> list =
        x->views ? std::vector<t_atom>{tablegrid_integer(x->views->col),
                                       tablegrid_integer(x->views->row)}
                 : std::vector<t_atom>{tablegrid_integer(tablegrid_cellcol(fb, h)),
                                       tablegrid_integer(tablegrid_cellrow(fb, h))};
    // The walk starts again at the first entry h. If the cell at column 2, row 1 was chosen and
    // its column holds a, b and c, the list is 2 1 a b c, with the contents in the store's walk
    // order.
    for (; h; h = fb->operations.next(fb, h))
        tablegrid_appendcell(x, list, tablegrid_cellcol(fb, h), tablegrid_cellrow(fb, h));
    tablegrid_output(x, static_cast<int32_t>(list.size()), list.data());
}

void send_every_cell(tablegrid *x)
{
    functionblock *fb = x->cells;
    if (!fb) return;
    // Walks the store's entries, not the grid's columns and rows.
    for (void *h = fb->operations.first(fb); h; h = fb->operations.next(fb, h))
        output_location(x, tablegrid_cellcol(fb, h), tablegrid_cellrow(fb, h));
}

void syncout_now(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    outlet_anything(static_cast<t_outlet *>(x->syncout), s, static_cast<int16_t>(ac), av);
}

void senddata_deferred(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    senddata(x, s, ac, av);
}

void sync_click(tablegrid *x, int32_t ac, const t_atom *av)
{
    tablegrid_view *first = tablegrid_view_first(x->views);
    if (ac != 4 || !first) return;
    // The four atoms are those tablegrid_sendscroll puts after its selector: vscroll, first row,
    // hscroll, first column. The two flags are not read here.
    auto row = static_cast<int32_t>(atom_getfloat(&av[1]));
    auto col = static_cast<int32_t>(atom_getfloat(&av[3]));
    // A direction that is not synchronised keeps this grid's own position.
    if (!x->vsync) row = first->firstrow;
    if (!x->hsync) col = first->firstcol;
    if (row != first->firstrow || col != first->firstcol) {
        // A position beyond this grid, which may be smaller than the sender, leaves that direction
        // where it is.
        tablegrid_view_setfirstall(x->views, col >= x->cols ? first->firstcol : col,
                                   row >= x->rows ? first->firstrow : row);
    }
    // Lets the next select message through even when it names the current cell.
    x->forceselect = 1;
}

void sync_select(tablegrid *x, int32_t ac, const t_atom *av)
{
    if (ac != 2 || !tablegrid_integers(ac, av, 2) || !x->selsync) return;
    auto col = static_cast<int32_t>(atom_getlong(&av[0]));
    auto row = static_cast<int32_t>(atom_getlong(&av[1]));
    // A location beyond this grid falls back to column or row 0 instead of the last one.
    if (col >= x->cols) col = 0;
    if (row >= x->rows) row = 0;
    // Ignoring the cell already current stops linked grids from passing the same selection round
    // and round.
    if (col == x->views->col && row == x->views->row && !x->forceselect) return;
    // The flag can be cleared right after the call because tablegrid_doselect runs directly here,
    // not from the queue. The cell output is still sent; only the sync outlet stays quiet.
    x->quietsync = 1;
    t_atom at[2] = {tablegrid_integer(col), tablegrid_integer(row)};
    tablegrid_doselect(x, nullptr, 2, at);
    x->forceselect = 0;
    x->quietsync = 0;
}

}  // namespace

void tablegrid_select(tablegrid *x, int32_t col, int32_t row) noexcept
{
    // Negative values become -1 and large ones the last index: with 10 columns, 12 becomes 9 and
    // -5 becomes -1. If only one of the two is negative, tablegrid_doselect refuses the pair.
    col = col < 0 ? -1 : std::min(col, x->cols - 1);
    row = row < 0 ? -1 : std::min(row, x->rows - 1);
    t_atom at[2] = {tablegrid_integer(col), tablegrid_integer(row)};
    // The symbol sync makes tablegrid_doselect report the selection on the sync outlet as well.
    defer_medium(x, module_method(tablegrid_doselect), gensym("sync"), 2, at);
}

void tablegrid_doselect(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!x->selection) return;
    // Without a location the current cell is selected again, or 0, 0 before there are views.
    int32_t col = x->views ? x->views->col : 0, row = x->views ? x->views->row : 0;
    if (ac >= 2 && av) {
        col = static_cast<int32_t>(atom_getlong(&av[0]));
        row = static_cast<int32_t>(atom_getlong(&av[1]));
        if ((col == -1) != (row == -1)) {
            object_error(tablegrid_object(x),
                         "selection of -1/-1 is a special case, and needs to have both "
                         "entries equal to -1");
            return;
        }
    }
    col = std::min(col, x->cols - 1);
    row = std::min(row, x->rows - 1);
    // Repeating the last selection does nothing unless forced; mode 5 acts on each call.
    if (col == x->lastselcol && row == x->lastselrow && !x->forceselect && x->selmode != 5)
        return;
    x->forceselect = 0;
    x->lastselcol = col;
    x->lastselrow = row;
    // Emptied before it is filled, so a selection replaces the former one and does not add to it.
    functionblock_empty(x->selection);
    if (x->views) {
        x->views->col = col;
        x->views->row = row;
    }
    // Under mode 0 the current cell has moved by now, but nothing is sent and no redraw is asked
    // for here.
    if (!fill(x, col, row)) return;
    if (s == gensym("sync") && x->views && !x->quietsync) {
        t_atom at[3];
        atom_setsym(&at[0], gensym("select"));
        at[1] = tablegrid_integer(col);
        at[2] = tablegrid_integer(row);
        tablegrid_syncout(x, gensym("sync"), 3, at);
    }
    // The symbol __nosend changes the selection without sending its cells; the redraw still
    // follows.
    if (s != gensym("__nosend")) send_later(x, gensym("select"));
    tablegrid_redraw(x);
}

void senddata(tablegrid *x, t_symbol *command, int32_t ac, t_atom *av) noexcept
{
    if (command == gensym("select")) {
        send_selection(x);
    } else if (command == gensym("dump")) {
        send_every_cell(x);
    } else if (command == gensym("cell")) {
        if (ac == 2 && tablegrid_integers(ac, av, 2))
            output_location(x, static_cast<int32_t>(atom_getlong(&av[0])),
                            static_cast<int32_t>(atom_getlong(&av[1])));
    } else {
        error("invalid senddata command");
    }
}

void tablegrid_senddata_later(tablegrid *x, t_symbol *command, int32_t ac, t_atom *av) noexcept
{
    defer_medium(x, module_method(senddata_deferred), command, static_cast<int16_t>(ac), av);
}

void tablegrid_output(tablegrid *x, int32_t ac, t_atom *av) noexcept
{
    // A list needs a location inside the grid's positive range, so -1, -1 produces no output.
    if (ac < 2 || !av || atom_getlong(&av[0]) < 0 || atom_getlong(&av[1]) < 0) return;
    // The edit outlet comes first and gets the contents without the location: 2 3 a 5 becomes set
    // a 5.
    outlet_anything(static_cast<t_outlet *>(x->editout), gensym("set"),
                    static_cast<int16_t>(ac - 2), ac > 2 ? av + 2 : nullptr);
    // Declared outside the block below because av may point to it until the list has been sent.
    t_atom joined[3] = {av[0], av[1], {}};
    // Mode 2 packs the contents into one symbol, so the list has three atoms whatever the cell
    // holds.
    if (x->outmode == 2 && ac > 2) {
        atom_setsym(&joined[2], tablegrid_joinsymbol(x, ac - 2, av + 2));
        av = joined;
        ac = 3;
    }
    outlet_list(static_cast<t_outlet *>(x->cellout), gensym("list"), static_cast<int16_t>(ac), av);
}

void tablegrid_appendcell(tablegrid *x, std::vector<t_atom> &list, int32_t col,
                          int32_t row) noexcept
{
    functionblock *fb = x->cells;
    t_atombuf *atoms = fb ? fb->operations.getatoms(fb, col, row) : nullptr;
    if (!atoms) return;
    const t_atom *av = atombuf_atoms(atoms);
    // The function is noexcept, so a failed allocation must not leave it; the list then goes on
    // without this cell's atoms.
    try {
        list.insert(list.end(), av, av + atombuf_count(atoms));
    } catch (...) {
    }
}

t_symbol *tablegrid_joinsymbol(tablegrid *, int32_t ac, const t_atom *av) noexcept
{
    std::string text;
    for (int32_t i = 0; i < ac && av; ++i) {
        // A word is cut at 127 characters, its trailing space included. Atoms of other types add
        // nothing, and 0.5 is written as 0.500000.
        char word[128] = "";
        switch (atom_gettype(&av[i])) {
        case atomtype_sym:
            std::snprintf(word, sizeof word, "%s ", atom_getsym(&av[i])->s_name);
            break;
        case atomtype_long:
            std::snprintf(word, sizeof word, "%lld ",
                          static_cast<long long>(atom_getlong(&av[i])));
            break;
        case atomtype_float:
            std::snprintf(word, sizeof word, "%f ", atom_getfloat(&av[i]));
            break;
        default: break;
        }
        text += word;
    }
    // Limits the symbol to 1023 characters. The space after the last word stays: a 5 becomes "a 5
    // ".
    if (text.size() > 1023) text.resize(1023);
    return gensym(text.c_str());
}

void tablegrid_sendscroll(tablegrid *x) noexcept
{
    tablegrid_view *first = tablegrid_view_first(x->views);
    if (!first) return;
    // The last row and column are compared too, so a change in how much is visible sends a message
    // although only the first ones are in it.
    const int32_t now[4] = {first->firstrow, first->firstcol, first->lastrow, first->lastcol};
    if (std::equal(now, now + 4, x->lastscroll) && !x->scrollchanged) return;
    t_atom at[5];
    // Keep this order in step with sync_click, which reads the first row and column by position.
    // Scrolled to row 4 with both bars on, the message is click 1 4 1 0.
    atom_setsym(&at[0], gensym("click"));
    at[1] = tablegrid_integer(x->vscroll);
    at[2] = tablegrid_integer(first->firstrow);
    at[3] = tablegrid_integer(x->hscroll);
    at[4] = tablegrid_integer(first->firstcol);
    tablegrid_syncout(x, gensym("sync"), 5, at);
    x->scrollchanged = 0;
    std::copy(now, now + 4, x->lastscroll);
}

void tablegrid_syncout(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    defer_medium(x, module_method(syncout_now), s, static_cast<int16_t>(ac), av);
}

void tablegrid_syncin(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // The handlers use the first view or read the views directly, so messages are dropped until
    // there is a view.
    if (!tablegrid_view_first(x->views)) return;
    if (s == gensym("click"))
        sync_click(x, ac, av);
    else if (s == gensym("select"))
        sync_select(x, ac, av);
}

void tablegrid_select_message(tablegrid *x, t_atom_long col, t_atom_long row) noexcept
{
    // A selection asked for by message is carried out and sent even if the cell is selected
    // already.
    x->forceselect = 1;
    tablegrid_select(x, static_cast<int32_t>(col), static_cast<int32_t>(row));
}

void tablegrid_list_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac == 2 && tablegrid_integers(ac, av, 2))
        tablegrid_select_message(x, atom_getlong(&av[0]), atom_getlong(&av[1]));
}

void tablegrid_bang_message(tablegrid *x) noexcept
{
    // Sends the present selection again without changing it.
    send_later(x, gensym("select"));
}

void tablegrid_dump_message(tablegrid *x) noexcept
{
    send_later(x, gensym("dump"));
}

void tablegrid_sync_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !x->views || atom_gettype(av) != atomtype_sym) return;
    t_symbol *what = atom_getsym(av);
    if (what == gensym("click") || what == gensym("select")) {
        // The first atom becomes the selector and the rest the arguments. With nothing after it
        // the count is 0, and the handlers check the count before they read an atom.
        defer(x, module_method(tablegrid_syncin), what, static_cast<int16_t>(ac - 1), av + 1);
    } else if (what == gensym("selmode") && ac == 2 && atom_gettype(&av[1]) == atomtype_long) {
        // Set through the attribute, not by writing the field, so it takes the same path as other
        // changes of that attribute.
        object_attr_setlong(x, gensym("selmode"), atom_getlong(&av[1]));
    }
}
