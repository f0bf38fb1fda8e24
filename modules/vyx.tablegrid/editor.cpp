// SPDX-License-Identifier: GPL-3.0-or-later
/* The in-place cell editor: the box's text field, shown over the current cell while the grid
   is in inline edit mode, has the keyboard focus and the cell can be edited. */
#include "editor.h"

#include <algorithm>
#include <cstring>

#include "cellcolours.h"
#include "commands.h"
#include "common/module_method.h"
#include "functionblock.h"
#include "selection.h"
#include "tablegrid.h"
#include "views.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_sched.h"

namespace {

// Lays the box's single text field over the current cell and carries text between the two. Each
// placing decides whether the editor stays, opens, moves or closes; closing commits first, and a
// commit turns the typed text into a message to the box itself. The state is shared between the
// views record, which holds the editing flag and the current cell, and the single view, which
// remembers the cell and rectangle last shown. Refreshing is deferred and checks that state again
// when it runs.
constexpr size_t typed_room = 79;  // characters of the field's text that are stored
constexpr int32_t atom_room = 80;
constexpr int32_t smallest = 5;  // a cell this narrow or low is never edited

t_object *field_of(tablegrid *x)
{
    return jbox_get_textfield(tablegrid_object(x));
}

void set_long(t_object *field, const char *name, t_atom_long value)
{
    object_attr_setlong(field, gensym(name), value);
}

void set_colour(t_object *field, const char *name, const t_jrgba &c)
{
    t_atom rgba[4];
    atom_setfloat(&rgba[0], c.red);
    atom_setfloat(&rgba[1], c.green);
    atom_setfloat(&rgba[2], c.blue);
    atom_setfloat(&rgba[3], c.alpha);
    object_attr_setvalueof(field, gensym(name), 4, rgba);
}

void set_margins(t_object *field, const double margins[4])
{
    t_atom m[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&m[i], margins[i]);
    object_attr_setvalueof(field, gensym("textmargins"), 4, m);
}

// The buffer starts empty, so without a cell source the field is emptied, not left with the
// previous cell's text.
void show_text(tablegrid *x, t_object *field, int32_t col, int32_t row)
{
    char text[FB_TEXT_SIZE] = "";
    if (x->cells) x->cells->operations.gettext(x->cells, col, row, text);
    object_method(field, gensym("settext"), text);
}

// Both sides must be more than 5, so a column 5 wide is refused and one 6 wide passes; the cell
// must also lie between the view's first and last column and row.
bool editable(tablegrid_views *v, tablegrid_view *r, int32_t col, int32_t row)
{
    tablegrid *x = v->owner;
    return !tablegrid_cellreadonly(x, col, row) && tablegrid_colwidth(v, r, col) > smallest &&
           tablegrid_rowheight(v, r, row) > smallest && col >= r->firstcol &&
           col <= r->lastcol && row >= r->firstrow && row <= r->lastrow;
}

void close_editor(tablegrid_views *v, tablegrid_view *r, t_object *field)
{
    // The commit must come before the field is emptied and the flag is cleared, because it reads
    // the one and depends on the other. If the flag is already 0, nothing is stored.
    tablegrid_editor_commit(v);
    if (object_attr_getobj(field, gensym("editview")))
        object_method(object_attr_getobj(field, gensym("editview")), gensym("endeditbox"));
    set_long(field, "editonclick", 0);
    object_method(field, gensym("settext"), "");
    set_long(field, "visible", 0);
    v->editing = 0;
    r->editorshown = 0;
    // A rectangle without size matches no editable cell, so the next placing counts as a move.
    const double closed[4] = {-1, -1, 0, 0};
    std::copy(closed, closed + 4, r->editorrect);
}

void refresh_now(tablegrid *x) noexcept
{
    // The editor may have closed between the request and this deferred step, so its state is
    // tested again; the redraw happens either way.
    tablegrid_views *v = x->views;
    t_object *field = field_of(x);
    if (v && v->editing && field) show_text(x, field, v->col, v->row);
    tablegrid_redraw(x);
}

}  // namespace

void tablegrid_editor_setup(tablegrid *x) noexcept
{
    t_object *field = field_of(x);
    if (!field) return;
    set_long(field, "noactivate", 1);
    const double none[4] = {0, 0, 0, 0};
    set_margins(field, none);
    set_colour(field, "textcolor", x->fgcolor);
    set_colour(field, "bgcolor", x->bgcolor);
    // Clicking opens nothing until a cell is placed: placing turns editonclick on and closing
    // turns it off again.
    for (const char *off : {"wordwrap", "useellipsis", "wantsreturn", "wantstab", "editonclick"})
        set_long(field, off, 0);
    set_long(field, "autoscroll", 1);
    set_long(field, "selectallonedit", 1);
    set_long(field, "visible", 0);
    set_long(field, "dontsave", 1);
}

void tablegrid_editor_place(tablegrid_views *v, tablegrid_view *r, int32_t col,
                            int32_t row) noexcept
{
    tablegrid *x = v->owner;
    t_object *field = field_of(x);
    if (!field) return;
    // A choice of cell clears editing before the paint: what is being typed holds the field
    // until inline edit mode is left.
    const bool inline_mode = x->selmode == 5;
    if (inline_mode && object_attr_getlong(field, gensym("isediting"))) return;
    bool inline_edit = inline_mode && editable(v, r, col, row);
    if (!inline_edit) {
        // Still shown over the cell left, it goes when the new one cannot be edited; leaving
        // the mode closes it wherever the keyboard focus is (in the field, while typing).
        if ((v->editing || r->editorshown) && (x->hasfocus || !inline_mode))
            close_editor(v, r, field);
        return;
    }
    double c[4];
    tablegrid_view_cellrect(v, r, col, row, c);
    // A cell reaching past the right edge of the area is narrowed to it: at 80 and 60 wide in an
    // area ending at 100, it becomes 20 wide.
    if (c[0] + c[2] > r->area[2]) c[2] = r->area[2] - c[0];
    // The field covers the whole view, and its margins (left, top, right, bottom) leave just the
    // cell free. With a border, a cell at 10, 20 sized 60 by 18 in a view of 200 by 100 gives 13,
    // 20, 130 and 60.
    const double margins[4] = {c[0] + (x->border ? 3 : 2), c[1] - (x->border ? 0 : 2),
                               r->rect[2] - (c[0] + c[2]), r->rect[3] - (c[1] + c[3]) - 2};
    // Without the focus an open editor still follows its cell, but none is opened.
    if (!x->hasfocus) {
        if (v->editing) set_margins(field, margins);
        return;
    }
    tablegrid_cellstyle style;
    tablegrid_cellstyle_of(x, col, row, &style);
    // Comparing the rectangle too catches a cell that was scrolled or resized while staying the
    // current one.
    bool moved = r->editorcell[0] != col || r->editorcell[1] != row ||
                 !std::equal(c, c + 4, r->editorrect);
    if (!v->editing || moved) {
        set_margins(field, margins);
        if (!v->editing) {
            set_colour(field, "textcolor", x->fgcolor);
            set_colour(field, "bgcolor", x->bgcolor);
        }
        set_long(field, "editonclick", 1);
        set_long(field, "visible", 1);
        set_long(field, "justification", tablegrid_justflags(style.just));
        v->editing = 1;
        r->editorshown = 1;
        r->editorcell[0] = col;
        r->editorcell[1] = row;
        std::copy(c, c + 4, r->editorrect);
    }
    // The text is loaded again at every placing that gets this far; the early return for a field
    // being typed in keeps this from overwriting unfinished input.
    show_text(x, field, col, row);
}

void tablegrid_editor_commit(tablegrid_views *v) noexcept
{
    if (!v) return;
    tablegrid *x = v->owner;
    t_object *field = field_of(x);
    int32_t col = v->col, row = v->row;
    // The current cell may be unset or lie beyond a grid that has since shrunk; then nothing is
    // stored.
    bool inside = col >= 0 && row >= 0 && col < x->cols && row < x->rows;
    if (v->editing && field && inside && !tablegrid_cellreadonly(x, col, row)) {
        auto *typed = static_cast<const char *>(object_method(field, gensym("getptr")));
        // The zeroed array has one byte more than is copied, so text cut off at 79 characters
        // still ends properly.
        char text[typed_room + 1] = "";
        if (typed) std::strncpy(text, typed, typed_room);
        t_atom atoms[atom_room + 2];
        int32_t n = atom_room;
        // The first two places are kept for the location: typing 3 4 in column 2, row 1 sends
        // "set" with 2 1 3 4. Text that yields no atoms sends "clear" with the location alone.
        tablegrid_parsetext(text, atoms + 2, &n);
        atom_setlong(&atoms[0], col);
        atom_setlong(&atoms[1], row);
        t_object *box = tablegrid_object(x);
        if (n > 0)
            typedmess(box, gensym("set"), n + 2, atoms);
        else
            typedmess(box, gensym("clear"), 2, atoms);
        // Requested only after the cell has been changed, so that the new content is what goes
        // out.
        tablegrid_senddata_later(x, gensym("select"), 0, nullptr);
    }
    tablegrid_redraw(x);
}

void tablegrid_editor_refresh_later(tablegrid_views *v) noexcept
{
    if (!v || !v->editing || v->owner->selmode != 5) return;
    defer_low(v->owner, module_method(refresh_now), nullptr, 0, nullptr);
}
