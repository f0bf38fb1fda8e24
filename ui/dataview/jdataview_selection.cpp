// SPDX-License-Identifier: GPL-3.0-or-later
/* What the table view does to what its views show: the selection (each view has its own),
   deleting and acting on the selected rows, rows as text, opening a cell's editor later, the
   clipboard inside a focused cell editor, type-to-select and scrolling. A call without a view
   argument reads the first view and does nothing without one. A row that is in no section is
   never taken for another row. Main thread, but for jdataview_editcell. */
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/jdataview_internal.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_sysmem.h"

namespace {

// Public calls check that the object is a jdataview table, settle on one view or walk them all,
// and change a view's selection through the helpers in the unnamed namespace. A row becomes a
// position and section only at the moment it is used, so a row that has since left the table is
// dropped. Selection changes made through set_view_selection tell the client row by row, while
// cell selection and deletion write to the views directly and send their own messages.
// Type-to-select keeps a sorted list in the model between keystrokes, and its result goes through
// the ordinary scroll and select calls.
constexpr int32_t EDIT_DELAY = 300;  // ms before a cell asked to be edited opens its editor

/* A new null-terminated block of the rows, null for none or without memory. */
t_rowref *row_block(const std::vector<t_rowref> &rows)
{
    if (rows.empty()) return nullptr;
    // One slot more than the rows, and the cleared memory makes that last slot the terminator: 3
    // rows take 4 slots. The block belongs to the caller, who releases it with sysmem_freeptr.
    auto *out = reinterpret_cast<t_rowref *>(
        sysmem_newptrclear(static_cast<t_ptr_size>((rows.size() + 1) * sizeof(t_rowref))));
    if (out) std::copy(rows.begin(), rows.end(), out);
    return out;
}

/* The view of a patcher view, the first view for null; null for none. */
DataViewSink *view_of(t_object *dv, t_object *patcherview)
{
    return jdataview_getview(dv, patcherview);
}

/* The row's cell record, false for a row of no section. */
bool cell_of(t_jdataview *x, t_symbol *column, t_rowref row, t_jdataview_cell &cell)
{
    t_jdataview_section *s = nullptr;
    const int32_t position = jdataview_row2id(&x->ob, row, &s);
    if (!s) return false;
    t_jcolumn *c = jdataview_getnamedcolumn(&x->ob, column);
    // A column that is not found does not fail the call: the record carries id -1 and still gives
    // the row's position and section.
    cell = {position, c ? static_cast<int32_t>(c->id) : -1, s, 0};
    return true;
}

/* Stores the view's new selection; after that (the client asks for it again) a client that
   has them hears "selectedrow" (row) for each row that joined it and "unselected" () when it
   became empty. */
void set_view_selection(t_jdataview *x, DataViewSink &view, std::set<t_rowref> after)
{
    const std::set<t_rowref> &now = view.selection();
    if (after == now) return;
    // A copy, because the set behind the reference may change once setSelection runs, and the loop
    // below needs the old rows to tell which ones joined. Going from {1, 2} to {2, 3} sends
    // "selectedrow" for 3 only, and nothing is sent for 1.
    std::set<t_rowref> before = now;
    view.setSelection(after);
    t_object *client = x->client;
    static t_symbol *const selectedrow = gensym("selectedrow"),
                           *const unselected = gensym("unselected");
    if (after.empty() && jd::answers(client, unselected)) object_method(client, unselected);
    for (t_rowref r : after)
        if (!before.count(r) && jd::answers(client, selectedrow))
            object_method(client, selectedrow, r);
}

/* Changes one view's selection to the row alone or added to it. */
void select_in_view(t_jdataview *x, DataViewSink &view, t_rowref row, bool extend)
{
    int32_t index = 0;
    std::set<t_rowref> after;
    try {
        if (extend && x->canselect) after = view.selection();  // without it a selection holds one row
        // A null row, or one in no section, adds nothing. Without extend the set then stays empty
        // and the selection is cleared; with extend it equals the old one and set_view_selection
        // returns at once.
        if (row && jd::section_of(x, row, &index)) after.insert(row);
        set_view_selection(x, view, std::move(after));
    } catch (...) {
    }
}

/* Deletes the rows from whichever sections hold them; the views hear it once. */
void delete_everywhere(t_jdataview *x, std::vector<t_rowref> rows)
{
    if (rows.empty()) return;
    // Selections let go of the rows first, so by the time the sections shrink and the views hear
    // "numrowschanged" no view still has a deleted row selected.
    jd::forget_selected(x, rows.data(), static_cast<int32_t>(rows.size()));
    for (auto &s : x->model->sections)
        indexmap_removemany(s->rows, static_cast<int32_t>(rows.size()), rows.data());
    for (t_rowref r : rows) x->model->disabledRows.erase(r);
    jd::notify(x, "numrowschanged");
}

void delete_selected(t_object *dv, t_object *patcherview)
{
    t_jdataview *x = jd::table_of(dv);
    DataViewSink *view = x ? view_of(dv, patcherview) : nullptr;
    if (!view) return;
    try {
        // The rows are collected into a vector of their own before anything is removed, since the
        // deletion changes the very selection they were read from.
        delete_everywhere(x, jd::selected_in_order(x, *view));
    } catch (...) {
    }
}

/* Delivers "editcell" on the main thread; the scheduler drops the call when the table was
   freed first, so it never reaches a table that is gone. */
void deliver_edit(t_object *dv, t_symbol *column, int16_t ac, t_atom *av) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || ac < 1) return;
    t_jdataview_cell cell{};
    // The position is worked out now and not when the edit was asked for, so a row that moved
    // during the delay opens at its present place and one that was deleted opens nothing.
    if (!cell_of(x, column, atom_getobj(&av[0]), cell)) return;
    jd::notify(x, "editcell", &cell);
}

void scroll_values(t_object *dv, bool vertical, double start, double size)
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    const double shown = std::max(size, 0.0);  // never ending before it starts
    // The range goes to every view, although get_scroll reads back only the first one.
    jd::each_view(x, [=](DataViewSink &v) { v.setScrollRange(vertical, start, shown); });
}

t_zol_err get_scroll(t_object *dv, bool vertical, double *low, double *high, double *start,
                     double *size)
{
    DataViewSink *view = view_of(dv, nullptr);
    // The view fills local values first, so on failure the caller's variables stay as they were.
    // Each output pointer may be null when that value is not wanted.
    double values[4] = {0, 0, 0, 0};
    if (!view || !view->getScrollValues(vertical, values[0], values[1], values[2], values[3]))
        return ZOL_ERR_GENERIC;
    if (low) *low = values[0];
    if (high) *high = values[1];
    if (start) *start = values[2];
    if (size) *size = values[3];
    return ZOL_ERR_NONE;
}

/* Type-to-select. */

void capitals(char *text)
{
    // Only the bytes a to z change, so the bytes of multibyte UTF-8 characters pass through
    // intact. List and query both go through here, which lets find_typed compare plain bytes and
    // still ignore case.
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

void build_search_list(t_jdataview *x, t_jcolumn *column)
{
    auto &list = x->model->searchList;
    list.clear();
    for (auto &s : x->model->sections) {
        // Rows of closed sections stay out of the list, so typing never leads to a row that was
        // hidden when the list was built.
        if (!s->open) continue;
        for (int32_t p = 0; p < indexmap_getcount(s->rows); ++p) {
            JdataviewSearchEntry entry{};
            entry.row = indexmap_getid(s->rows, p);
            char text[512];
            jd::cell_text(x, column->name, entry.row, text, sizeof text);
            // Type-to-select compares the first characters only.
            std::snprintf(entry.text, sizeof entry.text, "%.*s", int(sizeof entry.text - 1), text);
            capitals(entry.text);
            list.push_back(entry);
        }
    }
    // The stable sort keeps rows with equal text in table order, so among equals the topmost row
    // is the one found. find_typed depends on this sorting to stop early.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        return strcasecmp(a.text, b.text) < 0;
    });
    // Set last: if building throws, the flag stays false and the next keystroke builds the list
    // afresh.
    x->model->searching = true;
}

/* The row the typed text leads to: the entry sharing the longest start with it, else the
   first entry it would sort before; past every entry the last row, before every one the
   first; null for an empty list. */
t_rowref find_typed(const std::vector<JdataviewSearchEntry> &list, const char *typed)
{
    char query[64] = "";
    std::strncpy(query, typed, sizeof query - 1);
    capitals(query);
    const size_t length = std::strlen(query);
    if (list.empty() || !length) return nullptr;
    // best is the index of the leading entry, -1 for none yet, and bestLength is how many starting
    // characters it shares with the query. With ALPHA, BASS, BELL and "be" typed, BASS leads with
    // 1 and BELL then takes over with 2.
    int32_t best = -1;
    size_t bestLength = 0;
    t_rowref bestRow = nullptr;
    signed char previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto &e = list[i];
        bool stop = false;
        // The query may be longer than an entry's 31 characters, but the entry's terminator
        // differs from every query character, so the loop breaks there and never reads past the
        // entry.
        for (size_t k = 0; k < length; ++k) {
            const auto have = static_cast<signed char>(e.text[k]);
            const auto want = static_cast<signed char>(query[k]);
            if (have != want) {
                // This entry shares less than an earlier one did. In a sorted list the entries
                // sharing the longest start stand together, so the search can end here.
                stop = k < bestLength && best >= 0 && best != static_cast<int32_t>(i);
                break;
            }
            // Only a longer match replaces the leader, so of several entries sharing the same
            // start the first one wins.
            if (k >= bestLength) {
                best = static_cast<int32_t>(i);
                bestRow = e.row;
                bestLength = k + 1;
            }
        }
        if (stop) break;
        const auto first = static_cast<signed char>(query[0]);
        const auto here = static_cast<signed char>(e.text[0]);
        // No entry matches so far and the query's first character falls between the previous
        // entry's and this one's. With ALPHA and DELTA, typing "c" picks DELTA. The length of 0
        // lets a real match still replace this choice.
        if (i != 0 && best < 0 && previous <= first && first <= here) {
            best = static_cast<int32_t>(i);
            bestRow = e.row;
            bestLength = 0;
        }
        previous = here;
    }
    if (best >= 0) return bestRow;
    // Reached when nothing matched and no gap between neighbours fitted, which is also how a list
    // of one entry without a match is settled.
    return static_cast<signed char>(query[0]) > static_cast<signed char>(list.back().text[0])
               ? list.back().row
               : list.front().row;
}

bool is_column_of(t_jdataview *x, t_jcolumn *column)
{
    // Compares addresses only and never looks inside the column, so it can be asked about one the
    // table no longer lists.
    for (auto &c : x->model->columns)
        if (c.get() == column) return true;
    return false;
}

}  // namespace

std::vector<t_rowref> jd::selected_in_order(t_jdataview *x, const DataViewSink &view)
{
    // A selection is a set sorted by row reference, which says nothing about table order, so the
    // sections are walked instead. Rows in closed sections count too, and a selected row that no
    // section holds is left out.
    std::vector<t_rowref> out;
    const auto &chosen = view.selection();
    if (chosen.empty()) return out;
    for (auto &s : x->model->sections)
        for (int32_t p = 0; p < indexmap_getcount(s->rows); ++p)
            if (t_rowref r = indexmap_getid(s->rows, p); chosen.count(r)) out.push_back(r);
    return out;
}

void jd::forget_selected(t_jdataview *x, const t_rowref *rows, int32_t n)
{
    for (DataViewSink *v : x->model->views) {
        std::set<t_rowref> kept = v->selection();
        size_t before = kept.size();
        for (int32_t i = 0; i < n; ++i) kept.erase(rows[i]);
        // Only a view that lost a row is written to. This goes straight to the view, so the client
        // hears neither "selectedrow" nor "unselected" for rows that were deleted.
        if (kept.size() != before) v->setSelection(std::move(kept));
    }
}

/* Selection */

void jdataview_selectrow(t_object *dv, t_rowref row, int32_t extend) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    jd::each_view(x, [x, row, extend](DataViewSink &v) { select_in_view(x, v, row, extend != 0); });
}

void jdataview_setselectioninview(t_object *dv, DataViewSink *view,
                                  std::set<t_rowref> rows) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // A view showing another table is refused. The rows themselves are taken as given, with no
    // section or canselect check as in select_in_view, so the caller answers for them.
    if (!x || !view || view->liveTable() != dv) return;
    try {
        set_view_selection(x, *view, std::move(rows));
    } catch (...) {
    }
}

void jdataview_selectrowinview(t_object *dv, DataViewSink *view, t_rowref row,
                               int32_t extend) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (x && view && view->liveTable() == dv) select_in_view(x, *view, row, extend != 0);
}

void *jdataview_selectcell(t_object *dv, t_symbol *column, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    t_jdataview_cell cell{};
    if (!x || !cell_of(x, column, row, cell)) return nullptr;
    // Every view ends with this row alone selected before it hears "selectcell", and a view that
    // already has exactly that is not set again. The record lives on this stack frame, so a view
    // must not keep the pointer.
    jd::each_view(x, [x, &cell, row](DataViewSink &v) {
        if (v.selection() != std::set<t_rowref>{row}) v.setSelection({row});
        v.handleNotification(&x->ob, gensym("selectcell"), &cell);
    });
    static t_symbol *const selected = gensym("selected");
    // The client hears "selected" once, however many views there are, and its answer is the return
    // value. Without a column the views are still told, but the client is not.
    if (!column || !jd::answers(x->client, selected)) return nullptr;
    return object_method(x->client, selected, column, row);
}

void *jdataview_selectcellinview(t_object *dv, t_object *patcherview, t_symbol *column,
                                 t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    DataViewSink *view = x && patcherview ? view_of(dv, patcherview) : nullptr;
    int32_t index = 0;
    t_jdataview_section *s = view && row ? jd::section_of(x, row, &index) : nullptr;
    if (s && s->open) view->setSelection({row});  // only a row the view shows
    // This call goes on to every view, and the one set just above already matches and is not set
    // twice.
    return jdataview_selectcell(dv, column, row);
}

int32_t jdataview_selectedrowcountforview(t_object *dv, t_object *patcherview) noexcept
{
    DataViewSink *view = view_of(dv, patcherview);
    return view ? view->getNumSelectedRows() : 0;
}

int32_t jdataview_selectedrowcount(t_object *dv) noexcept
{
    return jdataview_selectedrowcountforview(dv, nullptr);
}

int32_t jdataview_hasselection(t_object *dv) noexcept
{
    DataViewSink *view = view_of(dv, nullptr);
    return view && view->hasSelectedRows() ? 1 : 0;
}

int32_t jdataview_isrowselected(t_object *dv, t_rowref row) noexcept
{
    DataViewSink *view = view_of(dv, nullptr);
    return view && view->isSelected(row) ? 1 : 0;
}

t_rowref *DataViewSink::getSelectedRowIds() const
{
    t_jdataview *x = jd::table_of(liveTable());
    if (!x) return nullptr;
    try {
        return row_block(jd::selected_in_order(x, *this));
    } catch (...) {
        return nullptr;
    }
}

t_rowref *jdataview_getselectedrowsforview(t_object *dv, t_object *patcherview) noexcept
{
    // The table is checked before the view is looked up; a null patcher view means the first view.
    // The caller frees the returned block.
    DataViewSink *view = jd::table_of(dv) ? view_of(dv, patcherview) : nullptr;
    return view ? view->getSelectedRowIds() : nullptr;
}

t_rowref *jdataview_getselectedrows(t_object *dv) noexcept
{
    return jdataview_getselectedrowsforview(dv, nullptr);
}

void jdataview_deleteselectedrows(t_object *dv) noexcept
{
    delete_selected(dv, nullptr);
}

void jdataview_deleteselectedrowsforview(t_object *dv, t_object *patcherview) noexcept
{
    // A null patcher view does nothing here, whereas delete_selected would take it to mean the
    // first view and delete rows there.
    if (patcherview) delete_selected(dv, patcherview);
}

void jdataview_applytorows(t_object *dv, t_symbol *message, int32_t percell,
                           t_rowref *rows) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !rows || !jd::answers(x->client, message)) return;
    // The rows must end with a null. With percell the client is called for each column of a row
    // before the next row: 3 rows and 2 columns make 6 calls.
    for (t_rowref *r = rows; *r; ++r) {
        if (!percell) {
            object_method(x->client, message, *r);
            continue;
        }
        // The column count is read again on each pass because the client's method may add or
        // remove columns.
        for (int32_t n = 0; n < jdataview_getnumcolumns(dv); ++n)
            if (t_jcolumn *c = jdataview_getnthcolumn(dv, n))
                object_method(x->client, message, c->name, *r);
    }
}

void jdataview_applytoselectedrows(t_object *dv, t_symbol *message, int32_t percell) noexcept
{
    // The block is a snapshot, so the client may change the selection while the messages go out. A
    // null block passes through harmlessly, since applytorows returns on it.
    t_rowref *rows = jdataview_getselectedrows(dv);
    jdataview_applytorows(dv, message, percell, rows);
    if (rows) sysmem_freeptr(rows);
}

void jdataview_gettextinrows(t_object *dv, t_rowref *rows, const char *separator,
                             char **text) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !rows || !text) return;
    try {
        std::string all;
        for (t_rowref *r = rows; *r; ++r) {
            bool any = false;
            for (int32_t n = 0; n < jdataview_getnumcolumns(dv); ++n) {
                t_jcolumn *c = jdataview_getnthcolumn(dv, n);
                char cell[512];
                jd::cell_text(x, c ? c->name : nullptr, *r, cell, sizeof cell);
                // An empty cell adds neither text nor separator: "a", "", "c" with a comma give
                // "a,c". A row whose cells are all empty adds no line. Each cell is cut to what
                // the 512-byte buffer holds.
                if (!cell[0]) continue;
                if (any && separator) all += separator;
                all += cell;
                any = true;
            }
            if (any) all += "\r\n";
        }
        // With no text at all, or no memory, *text is left untouched, so the caller should set it
        // to null beforehand. Otherwise the caller owns the new block.
        if (all.empty()) return;
        const auto bytes = static_cast<t_ptr_size>(all.size() + 1);
        auto *out = reinterpret_cast<char *>(sysmem_newptr(bytes));
        if (!out) return;
        std::memcpy(out, all.c_str(), all.size() + 1);
        *text = out;
    } catch (...) {
    }
}

/* Editing and the clipboard */

void jdataview_editcell(t_object *dv, t_symbol *column, t_rowref row) noexcept
{
    // Nothing of the table is read here, which is what allows calls from other threads. Whether
    // the row and column exist is decided in deliver_edit.
    if (!dv || !row) return;
    t_atom av[1];
    atom_setobj(&av[0], row);
    // Owned by the table: freeing it drops the call, whether still waiting or deferred.
    schedule_defer(dv, as_method(deliver_edit), EDIT_DELAY, column, 1, av);
}

void *jdataview_cellcopy(t_object *dv) noexcept
{
    DataViewSink *view = view_of(dv, nullptr);
    // Without focus in a cell editor nothing happens; the selected rows themselves are not copied.
    // Cut and paste follow the same rule.
    if (view && view->cellEditorHasFocus()) view->cellEditorCopy();
    return nullptr;
}

void *jdataview_cellcut(t_object *dv) noexcept
{
    DataViewSink *view = view_of(dv, nullptr);
    if (view && view->cellEditorHasFocus()) view->cellEditorCut();
    return nullptr;
}

void *jdataview_cellpaste(t_object *dv) noexcept
{
    DataViewSink *view = view_of(dv, nullptr);
    if (view && view->cellEditorHasFocus()) view->cellEditorPaste();
    return nullptr;
}

int32_t jdataview_iscelltextselected(t_object *dv, int32_t flag) noexcept
{
    DataViewSink *view = view_of(dv, nullptr);
    if (!view || !view->cellEditorHasFocus()) return 0;
    // A nonzero flag makes focus in the editor enough; with 0 some text in it must be selected as
    // well.
    return flag || view->cellEditorHasSelectedText() ? 1 : 0;
}

/* Type-to-select */

int32_t jdataview_typeselect(t_object *dv, const char *text) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    t_jcolumn *column = x ? x->model->searchColumn : nullptr;
    if (!column) return 0;
    // Empty text ends the search and drops the list, so the next typing sees the table as it is
    // then. It comes before the column check so that the list can be dropped even after its column
    // was deleted.
    if (!text || !*text) {
        x->model->searchList.clear();
        x->model->searching = false;
        return 0;
    }
    if (!is_column_of(x, column)) return 0;  // deleted from the table since it was chosen
    try {
        if (!x->model->searching) build_search_list(x, column);
    } catch (...) {
        x->model->searchList.clear();
        return 0;
    }
    // The list may be older than the table, but both calls below look the row up again and ignore
    // one that no section holds any more.
    if (t_rowref row = find_typed(x->model->searchList, text)) {
        jdataview_forcecellvisible(dv, column->name, row);
        jdataview_selectcell(dv, column->name, row);
    }
    return 0;
}

/* Scrolling */

void jdataview_showrow(t_object *dv, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    int32_t index = 0;
    // The row reference itself travels as the notification's data, unlike "editcell" and
    // "selectcell", which pass a pointer to a cell record.
    if (x && row && jd::section_of(x, row, &index)) jd::notify(x, "showrow", row);
}

void jdataview_forcecellvisible(t_object *dv, t_symbol *column, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    t_jdataview_cell cell{};
    if (!x || !cell_of(x, column, row, cell)) return;
    jd::each_view(x, [&cell](DataViewSink &v) { v.scrollToCell(cell); });
}

void jdataview_scrolltosection(t_object *dv, t_jdataview_section *s) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // The pointer is only compared with the table's own sections and not followed, so a section
    // that was already removed is turned away before any view uses it.
    if (!x || !s || !jd::holds_section(x, s)) return;
    jd::each_view(x, [s](DataViewSink &v) { v.scrollToSection(s); });
}

void jdataview_scrolltotop(t_object *dv) noexcept
{
    // The top is the first section, which exists as long as the model does, so no check for an
    // empty table is needed.
    if (t_jdataview *x = jd::table_of(dv)) jdataview_scrolltosection(dv, jd::default_section(x));
}

t_zol_err jdataview_gethorizscrollvalues(t_object *dv, double *low, double *high, double *start,
                                         double *size) noexcept
{
    return get_scroll(dv, false, low, high, start, size);
}

t_zol_err jdataview_getvertscrollvalues(t_object *dv, double *low, double *high, double *start,
                                        double *size) noexcept
{
    return get_scroll(dv, true, low, high, start, size);
}

void jdataview_sethorizscrollvalues(t_object *dv, double start, double size) noexcept
{
    scroll_values(dv, false, start, size);
}

void jdataview_setvertscrollvalues(t_object *dv, double start, double size) noexcept
{
    scroll_values(dv, true, start, size);
}
