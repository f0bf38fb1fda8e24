// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view's columns: adding (visible or hidden, before a named column), deleting,
   finding by name, id or place, moving, saving and restoring widths, and the column's own
   settings. The table's list owns its columns; a deleted column leaves the list but stays
   allocated until the table goes, so a client or a view still holding it never reads freed
   memory. Two columns may share a name: lookups by name find the first. Column ids come from
   one process-wide count, so they are unique over all tables. Main thread. */
#include <atomic>
#include <cstring>

#include "ui/dataview/jdataview_internal.h"
#include "zol_atom.h"
#include "zol_post.h"

namespace {

// Counts up from 0 and is never reset. Since the first column gets id 1, 0 is never a column's id
// and can stand for "no column", as header_order and jcolumn_getid use it.
std::atomic<t_atom_long> last_column_id{0};  // relaxed: only uniqueness counts

// Both public add calls end here. The new column goes in front of the first column named before,
// or at the end of the list when before is null or names no column. Returns null without a table
// or a name, or when memory runs out.
t_jcolumn *add_column(t_object *dv, t_symbol *name, t_symbol *before, bool hidden)
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !name) return nullptr;
    try {
        auto column = std::make_unique<t_jcolumn>();
        // fetch_add returns the count as it was, so one is added: with the count at 4, this column
        // gets id 5 and the next one 6.
        column->id = last_column_id.fetch_add(1, std::memory_order_relaxed) + 1;
        column->name = name;
        column->label = gensym("");
        // The way back from a column to its table: the jcolumn_ calls take only the column, and
        // tell finds the views through this.
        column->table = dv;
        column->insertbefore = before;
        column->hidden = hidden ? 1 : 0;
        // The plain pointer is taken now, because moving column into the list leaves the
        // unique_ptr empty.
        t_jcolumn *made = column.get();
        auto &columns = x->model->columns;
        auto at = std::find_if(columns.begin(), columns.end(),
                               [before](auto &c) { return before && c->name == before; });
        columns.insert(at, std::move(column));
        // Sent once the column is in the list, so a view that looks it up by id or name while
        // being told will find it.
        jd::notify(x, hidden ? "columnadded_hidden" : "columnadded", made);
        return made;
    } catch (...) {
        return nullptr;
    }
}

/* Tells the column's table's views, with the column. */
void tell(t_jcolumn *c, const char *notification)
{
    if (t_jdataview *x = jd::table_of(c->table)) jd::notify(x, notification, c);
}

// Stores value in the given field and tells the views, but only when it differs, so setting the
// same value twice sends one notification. The value is stored before the views are told, so a
// view that reads the column back sees the new one. T is deduced from both the field and the
// value, which must agree exactly: callers setting a char field cast to char first.
template <class T>
void set_told(t_jcolumn *c, T t_jcolumn::*field, T value, const char *notification)
{
    if (!c || c->*field == value) return;
    c->*field = value;
    tell(c, notification);
}

/* The table's columns as a view's header orders them (its first view's by default). */
std::vector<t_jcolumn *> header_order(t_jdataview *x, const DataViewSink *view = nullptr)
{
    std::vector<t_jcolumn *> out;
    if (!view) view = jd::first_view(x);
    // Without a view there is no header order, and the result is empty even if the table has
    // columns.
    if (!view) return out;
    // A header that reports no id at its first place gives no order of its own, so the table's
    // list order stands in.
    if (!view->headerColumnId(0)) {
        for (auto &c : x->model->columns) out.push_back(c.get());
        return out;
    }
    // Walks the header's places until the first 0 id. An id that matches no column in the list is
    // skipped and does not end the walk.
    for (int32_t n = 0;; ++n) {
        const t_atom_long id = view->headerColumnId(n);
        if (!id) break;
        for (auto &c : x->model->columns)
            if (c->id == id) out.push_back(c.get());
    }
    return out;
}

}  // namespace

t_jcolumn *jdataview_addcolumn(t_object *dv, t_symbol *name, t_symbol *before) noexcept
{
    return add_column(dv, name, before, false);
}

t_jcolumn *jdataview_addcolumn_hidden(t_object *dv, t_symbol *name, t_symbol *before) noexcept
{
    return add_column(dv, name, before, true);
}

void jdataview_deletecolumn(t_object *dv, t_jcolumn *column) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !column) return;
    auto &columns = x->model->columns;
    // Compares addresses only, so column is not read until it is known to be in this table's list.
    // A column of another table, or one already deleted, is ignored.
    auto held = [column](auto &c) { return c.get() == column; };
    if (std::find_if(columns.begin(), columns.end(), held) == columns.end()) return;
    // Sent while the column is still in the list, so views can still find it by id or name as they
    // let go of it.
    jd::notify(x, "columndeleted", column);
    // A view told may have changed the list: look again.
    auto at = std::find_if(columns.begin(), columns.end(), held);
    if (at == columns.end()) return;
    try {
        x->model->deletedColumns.push_back(std::move(*at));
    } catch (...) {
        at->release();  // out of memory: leak the column rather than free one still held
    }
    columns.erase(at);
    // A sort still waiting for a first view must not be handed a column that has left the list.
    if (x->model->pendingSort == column) x->model->pendingSort = nullptr;
}

void jdataview_colname_delete(t_object *dv, t_symbol *name) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    // With two columns of the same name, one call deletes the first; a second call is needed for
    // the other.
    t_jcolumn *c = jdataview_getnamedcolumn(dv, name);
    if (!c) {
        error("jdataview: no column %s to delete", name ? name->s_name : "");
        return;
    }
    jdataview_deletecolumn(dv, c);
}

t_jcolumn *jdataview_getnamedcolumn(t_object *dv, t_symbol *name) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !name) return nullptr;
    // Names are compared as symbol pointers, not as text.
    for (auto &c : x->model->columns)
        if (c->name == name) return c.get();
    return nullptr;
}

int32_t jdataview_getnumcolumns(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // Hidden columns count too, as they stay in the list.
    return x ? static_cast<int32_t>(x->model->columns.size()) : 0;
}

t_jcolumn *jdataview_getnthcolumn(t_object *dv, int32_t index) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || index < 0) return nullptr;
    // The first view's header order wins over the list order: with the list A, B and a header
    // showing B, A, index 0 gives B. The list order is used when there is no view, or when the
    // header has no known column at that place.
    if (DataViewSink *view = jd::first_view(x)) {
        if (const t_atom_long id = view->headerColumnId(index)) {
            for (auto &c : x->model->columns)
                if (c->id == id) return c.get();
        }
    }
    if (index >= jdataview_getnumcolumns(dv)) return nullptr;
    return x->model->columns[static_cast<size_t>(index)].get();
}

t_atom_long jdataview_colname2id(t_object *dv, t_symbol *name) noexcept
{
    t_jcolumn *c = jdataview_getnamedcolumn(dv, name);
    // Not found is -1 here, whereas jcolumn_getid gives 0 for a null column; callers must test for
    // the right one.
    return c ? c->id : -1;
}

t_symbol *jdataview_id2colname(t_object *dv, t_atom_long id) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return nullptr;
    for (auto &c : x->model->columns)
        if (c->id == id) return c->name;
    return nullptr;
}

int32_t jdataview_colname_getvisible(t_object *, t_symbol *) noexcept
{
    return 1;
}

void jdataview_colname_setvisible(t_object *, t_symbol *, int32_t) noexcept {}

int32_t jdataview_getcolumnvisibleindex(t_object *dv, t_jcolumn *column) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !column) return -1;
    // header_order allocates, and an exception must not leave a noexcept function. Running out of
    // memory therefore gives -1, the same as a column that is not found.
    try {
        int32_t visible = 0;
        for (t_jcolumn *c : header_order(x)) {
            // Hidden columns take no index. For A, hidden B, C, the answers are 0 for A, 1 for C
            // and -1 for B.
            if (c->hidden) continue;
            if (c == column) return visible;
            ++visible;
        }
    } catch (...) {
    }
    return -1;
}

// Moves the column in the table's list so that it lands in front of whatever stood at position
// before the move. With A, B, C, D, moving A to 2 gives B, A, C, D: A is taken out, and the target
// drops from 2 to 1. Position counts places in the list, hidden columns included, not places in a
// view's header.
void jdataview_movecolumn(t_object *dv, t_jcolumn *column, int32_t position) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !column) return;
    auto &columns = x->model->columns;
    auto at = std::find_if(columns.begin(), columns.end(),
                           [column](auto &c) { return c.get() == column; });
    if (at == columns.end()) return;
    // The upper limit is the size, not the last index, because the size itself means "at the end".
    // With four columns, 9 becomes 4 and -3 becomes 0.
    const size_t to = static_cast<size_t>(std::clamp<int32_t>(
        position, 0, static_cast<int32_t>(columns.size())));
    // Must be read before the column is moved out: columns[to] may be the very slot that the next
    // line empties.
    column->insertbefore = to < columns.size() ? columns[to]->name : nullptr;
    std::unique_ptr<t_jcolumn> moving = std::move(*at);
    // Worked out before the erase, which invalidates at.
    const size_t from = static_cast<size_t>(at - columns.begin());
    columns.erase(at);
    // Removing it moved the later columns down by one.
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(to > from ? to - 1 : to),
                   std::move(moving));
    jd::notify(x, "columnmoved", column);
}

void jdataview_savecolumnwidths(t_object *dv, t_dictionary **widths) noexcept
{
    // The caller's pointer is overwritten with a new dictionary before the table is looked up, so
    // a missing table or view still yields an empty dictionary. One already held in *widths is not
    // freed here.
    if (!widths) return;
    *widths = dictionary_new();
    t_jdataview *x = jd::table_of(dv);
    if (!x || !*widths) return;
    if (DataViewSink *view = jd::first_view(x)) view->saveColumnWidths(*widths);
}

/* The header's widths flow back into the columns, so a column's own width is the header's. */
void DataViewSink::saveColumnWidths(t_dictionary *widths) const
{
    t_jdataview *x = jd::table_of(liveTable());
    if (!x || !widths) return;
    try {
        // Goes by this view's header order, not the first view's. A hidden column is written as 0,
        // which jdataview_restorecolumnwidths reads as "hide"; its real width is not saved.
        for (t_jcolumn *c : header_order(x, this))
            dictionary_appendlong(widths, c->name, c->hidden ? 0 : c->width);
    } catch (...) {
    }
}

// Applies widths saved by name: an entry of 120 shows the column at 120, an entry of 0 hides it.
// Names without a column are passed over, and columns without an entry stay as they are. The order
// of the columns is not changed.
void jdataview_restorecolumnwidths(t_object *dv, t_dictionary *widths) noexcept
{
    if (!jd::table_of(dv) || !widths) return;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(widths, &count, &keys) != ZOL_ERR_NONE || !keys) return;
    for (int32_t i = 0; i < count; ++i) {
        t_jcolumn *c = jdataview_getnamedcolumn(dv, keys[i]);
        t_atom_long width = 0;
        // Skips the entry rather than returning, so the keys are still freed after the loop.
        if (!c || dictionary_getlong(widths, keys[i], &width) != ZOL_ERR_NONE) continue;
        if (width == 0) {
            // Only the hidden flag changes. The column keeps its width and has it again when shown
            // later.
            jcolumn_setvisible(c, 0);
            continue;
        }
        jcolumn_setvisible(c, 1);
        jcolumn_setwidth(c, static_cast<int32_t>(width));
    }
    dictionary_freekeys(widths, count, keys);
}

t_symbol *jcolumn_getname(t_jcolumn *c) noexcept
{
    return c ? c->name : nullptr;
}

t_atom_long jcolumn_getid(t_jcolumn *c) noexcept
{
    return c ? c->id : 0;
}

int32_t jcolumn_getsortdirection(t_jcolumn *c) noexcept
{
    // A null column gives 1 here, not the 0 that the other number getters give.
    return c ? c->sortdirection : 1;
}

void jcolumn_setlabel(t_jcolumn *c, t_symbol *label) noexcept
{
    // A null label is ignored and the old one stays, so a label cannot be cleared by passing null.
    if (label) set_told(c, &t_jcolumn::label, label, "columnnamechanged");
}

void jcolumn_setwidth(t_jcolumn *c, int32_t width) noexcept
{
    // Stored as given: the width is not held to minwidth or maxwidth here.
    set_told(c, &t_jcolumn::width, width, "columnwidthchanged");
}

void jcolumn_setminwidth(t_jcolumn *c, int32_t width) noexcept
{
    // Shares its notification with jcolumn_setmaxwidth, so a view told of it cannot tell which
    // limit changed and has to read both.
    set_told(c, &t_jcolumn::minwidth, width, "columnminmaxchanged");
}

void jcolumn_setmaxwidth(t_jcolumn *c, int32_t width) noexcept
{
    set_told(c, &t_jcolumn::maxwidth, width, "columnminmaxchanged");
}

void jcolumn_sethideable(t_jcolumn *c, int32_t on) noexcept
{
    set_told(c, &t_jcolumn::hideable, static_cast<char>(on ? 1 : 0), "hideablechanged");
}

void jcolumn_setsortable(t_jcolumn *c, int32_t on) noexcept
{
    set_told(c, &t_jcolumn::sortable, static_cast<char>(on ? 1 : 0), "sortablechanged");
}

void jcolumn_setdraggable(t_jcolumn *c, int32_t on) noexcept
{
    set_told(c, &t_jcolumn::draggable, static_cast<char>(on ? 1 : 0), "draggablechanged");
}

void jcolumn_setvisible(t_jcolumn *c, int32_t on) noexcept
{
    // The column stores the opposite flag, hidden, so on is inverted here and again in
    // jcolumn_getvisible.
    set_told(c, &t_jcolumn::hidden, static_cast<char>(on ? 0 : 1), "visibilitychanged");
}

t_symbol *jcolumn_getlabel(t_jcolumn *c) noexcept
{
    return c ? c->label : nullptr;
}

int32_t jcolumn_getwidth(t_jcolumn *c) noexcept
{
    return c ? c->width : 0;
}

int32_t jcolumn_getminwidth(t_jcolumn *c) noexcept
{
    return c ? c->minwidth : 0;
}

int32_t jcolumn_getmaxwidth(t_jcolumn *c) noexcept
{
    return c ? c->maxwidth : 0;
}

int32_t jcolumn_gethideable(t_jcolumn *c) noexcept
{
    return c ? c->hideable : 0;
}

int32_t jcolumn_getsortable(t_jcolumn *c) noexcept
{
    return c ? c->sortable : 0;
}

int32_t jcolumn_getdraggable(t_jcolumn *c) noexcept
{
    return c ? c->draggable : 0;
}

int32_t jcolumn_getvisible(t_jcolumn *c) noexcept
{
    return c && !c->hidden ? 1 : 0;
}

int32_t jcolumn_getnumeric(t_jcolumn *c) noexcept
{
    return c ? c->numeric : 0;
}

int32_t jcolumn_getcheckbox(t_jcolumn *c) noexcept
{
    return c ? c->checkbox : 0;
}

// Returns the state now in force, 0 or 1, and 0 for a null column. The views are not told.
int32_t jcolumn_setnumeric(t_jcolumn *c, int32_t on) noexcept
{
    if (!c) return 0;
    c->numeric = on ? 1 : 0;
    return c->numeric;
}

// A message makes the column a checkbox and numeric; null turns both off, even if
// jcolumn_setnumeric had turned numeric on. The message is kept in valuemsg, the same field
// jcolumn_setvaluemsg writes, so the later of the two calls wins.
void jcolumn_setcheckbox(t_jcolumn *c, t_symbol *message) noexcept
{
    if (!c) return;
    c->valuemsg = message;
    c->checkbox = c->numeric = message ? 1 : 0;
}

// Replaces all three messages at once; a null argument clears that message rather than leaving the
// old one.
void jcolumn_setvaluemsg(t_jcolumn *c, t_symbol *value, t_symbol *begin, t_symbol *end) noexcept
{
    if (!c) return;
    c->valuemsg = value;
    c->beginmsg = begin;
    c->endmsg = end;
}

// The pointer is only stored, for jcolumn_getreference to hand back; nothing here reads through it
// or frees it.
void jcolumn_setreference(t_jcolumn *c, void *reference) noexcept
{
    if (c) c->reference = reference;
}

void *jcolumn_getreference(t_jcolumn *c) noexcept
{
    return c ? c->reference : nullptr;
}

// Like the message setters after it, this stores the symbol without telling the views, and null
// clears it. After a change to a column already on show, jcolumn_update can send the views a
// notification.
void jcolumn_setrowcomponentmsg(t_jcolumn *c, t_symbol *m) noexcept
{
    if (c) c->rowcomponentmsg = m;
}

void jcolumn_setcellcluemsg(t_jcolumn *c, t_symbol *m) noexcept
{
    if (c) c->cellcluemsg = m;
}

void jcolumn_setcustompaint(t_jcolumn *c, t_symbol *m) noexcept
{
    if (c) c->custompaintmsg = m;
}

void jcolumn_setclickmsg(t_jcolumn *c, t_symbol *m) noexcept
{
    if (c) c->clickmsg = m;
}

void jcolumn_setcustomsort(t_jcolumn *c, t_symbol *m) noexcept
{
    if (c) c->customsortmsg = m;
}

void jcolumn_setcelltextcolormsg(t_jcolumn *c, t_symbol *m) noexcept
{
    if (c) c->textcolormsg = m;
}

void jcolumn_setcelltextstylemsg(t_jcolumn *c, t_symbol *m) noexcept
{
    if (c) c->textstylemsg = m;
}

void jcolumn_setoverridesort(t_jcolumn *c, int32_t on) noexcept
{
    if (c) c->overridesort = static_cast<char>(on);
}

void jcolumn_setinitiallysorted(t_jcolumn *c, int32_t on) noexcept
{
    // Kept as given, not reduced to 0 or 1, so jcolumn_getinitiallysorted returns the same number.
    if (c) c->initiallysorted = on;
}

void jcolumn_setindentspacing(t_jcolumn *c, double pixels) noexcept
{
    if (c) c->indentspacing = pixels;
}

int32_t jcolumn_getinitiallysorted(t_jcolumn *c) noexcept
{
    return c ? c->initiallysorted : 0;
}

double jcolumn_getindentspacing(t_jcolumn *c) noexcept
{
    return c ? c->indentspacing : 0;
}

t_symbol *jcolumn_getrowcomponentmsg(t_jcolumn *c) noexcept
{
    return c ? c->rowcomponentmsg : nullptr;
}

t_symbol *jcolumn_getvaluemsg(t_jcolumn *c) noexcept
{
    return c ? c->valuemsg : nullptr;
}

t_symbol *jcolumn_getcellcluemsg(t_jcolumn *c) noexcept
{
    return c ? c->cellcluemsg : nullptr;
}

t_symbol *jcolumn_getbeginchangemsg(t_jcolumn *c) noexcept
{
    return c ? c->beginmsg : nullptr;
}

t_symbol *jcolumn_getendchangemsg(t_jcolumn *c) noexcept
{
    return c ? c->endmsg : nullptr;
}

t_symbol *jcolumn_getcustompaint(t_jcolumn *c) noexcept
{
    return c ? c->custompaintmsg : nullptr;
}

t_symbol *jcolumn_getcustomsort(t_jcolumn *c) noexcept
{
    return c ? c->customsortmsg : nullptr;
}

int32_t jcolumn_getoverridesort(t_jcolumn *c) noexcept
{
    return c ? c->overridesort : 0;
}

t_symbol *jcolumn_getcelltextcolormsg(t_jcolumn *c) noexcept
{
    return c ? c->textcolormsg : nullptr;
}

t_symbol *jcolumn_getcelltextstylemsg(t_jcolumn *c) noexcept
{
    return c ? c->textstylemsg : nullptr;
}

// The name last asked for when the column was added or moved, null for the end. It is not
// refreshed when other columns are moved or deleted, and may name a column that does not exist.
t_symbol *jcolumn_getinsertbefore(t_jcolumn *c) noexcept
{
    return c ? c->insertbefore : nullptr;
}

// Sends the views any notification by name, with the column, and changes nothing in the column
// itself.
void jcolumn_update(t_jcolumn *c, t_symbol *notification) noexcept
{
    if (c && notification) tell(c, notification->s_name);
}
