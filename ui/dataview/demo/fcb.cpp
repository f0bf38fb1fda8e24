// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid demonstration box ("fcb"): a table of numbers, ten rows by ten columns at first,
   that the box's table view shows and edits. Row ids are 1 to rows; column c is named "c c".
   One cell at most is marked, drawn grey, and the list "row column" sends that cell out and
   marks it. A row or column outside the grid is ignored, so no index reaches past the
   arrays. Main thread. */
#include "ui/dataview/demo/demoboxes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jdataview.h"
#include "zol_jgraphics.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace fcb_box {

// Keeps a grid of doubles and a parallel grid of marks in two arrays, and answers a table view
// that holds no cell data of its own here, only row ids and column names. A callback from the view
// goes through cell_of, which turns the id and name into an array index or refuses them. Messages
// to the box use plain row and column numbers from 0, are checked against the same bounds, and ask
// the view to redraw the row they touch. The arrays and the two sizes change together in resize,
// which has to succeed before the view is told of a new row or column.
constexpr int32_t box_flags = 71;  // drawfirstin, no frame, drawinlast, growboth

struct t_fcb {
    t_jbox box;
    t_outlet *out;
    t_object *dv;       /* the table view; owned */
    int32_t rows;
    int32_t columns;
    // The cell at row r, column c is at r * columns + c, so an index holds only for the column
    // count it was worked out with. In a ten-column grid row 2, column 3 is at 23; with eleven
    // columns it is at 25.
    double *values;     /* rows x columns, row-major; sysmem */
    char *marks;        /* rows x columns, 1 for the marked cell; sysmem */
};

t_class *fcb_class = nullptr;

// Ids start at 1 so that row 0 does not become a null reference. row_of takes the 1 off again, and
// the two must change together.
t_rowref rowref_of(int32_t row)
{
    return reinterpret_cast<t_rowref>(t_ptr_int(row) + 1);
}

// The row (from 0) of a row id, -1 outside the grid.
int32_t row_of(const t_fcb *x, t_rowref id)
{
    // In a ten-row grid id 1 gives row 0 and id 10 gives row 9, while a null id gives -1 and id 11
    // gives 10, both refused below.
    const t_ptr_int n = reinterpret_cast<t_ptr_int>(id) - 1;
    return n >= 0 && n < x->rows ? int32_t(n) : -1;
}

// The column of a name "c N": the decimal number after its first character; -1 outside.
int32_t column_of(const t_fcb *x, t_symbol *name)
{
    // An empty name is refused here because the parse starts at the second character, which would
    // lie past its terminator.
    if (!name || !name->s_name[0]) return -1;
    // The name "c 7" is parsed from " 7"; strtol skips the blank and returns 7. This undoes the
    // format in add_column, so a new naming scheme must be changed in both places.
    const long n = std::strtol(name->s_name + 1, nullptr, 10);
    return n >= 0 && n < x->columns ? int32_t(n) : -1;
}

// Sets the array index of a cell from what the view passes, and leaves it untouched when it
// returns false. Id 3 with "c 4" gives row 2, column 4 and so index 24 in a ten-column grid. The
// index goes stale at the next resize.
bool cell_of(const t_fcb *x, t_symbol *column, t_rowref id, size_t &at)
{
    const int32_t r = row_of(x, id), c = column_of(x, column);
    if (r < 0 || c < 0) return false;
    at = size_t(r) * size_t(x->columns) + size_t(c);
    return true;
}

// Adds the view's column for grid column c. The two messages named here must be spelled as in
// fcb_initclass, which binds them to fcb_setcellvalue and fcb_rowcomponent.
void add_column(t_fcb *x, int32_t c)
{
    char name[64];
    std::snprintf(name, sizeof name, "c %ld", long(c));
    t_jcolumn *column = jdataview_addcolumn(x->dv, gensym(name), nullptr);
    if (!column) return;
    jcolumn_setsortable(column, 0);
    jcolumn_sethideable(column, 0);
    jcolumn_setdraggable(column, 0);
    jcolumn_setvaluemsg(column, gensym("setcellvalue"), nullptr, nullptr);
    // A text cell: the table edits only cells with a component, and a grid is typed into.
    jcolumn_setrowcomponentmsg(column, gensym("fcb_rowcomponent"));
}

// New arrays of the new size, each cell copied when it lies inside the old grid, else 0.
bool resize(t_fcb *x, int32_t rows, int32_t columns)
{
    const size_t cells = size_t(rows) * size_t(columns);
    auto *values = reinterpret_cast<double *>(sysmem_newptrclear(t_ptr_size(cells * sizeof(double))));
    auto *marks = reinterpret_cast<char *>(sysmem_newptrclear(t_ptr_size(cells ? cells : 1)));
    // Both arrays are needed before the box is touched: on failure whichever one was made is
    // released and the old grid stays whole, so a caller can simply give up.
    if (!values || !marks) {
        sysmem_freeptr(values);
        sysmem_freeptr(marks);
        return false;
    }
    // Source and target use different row widths, so cells are copied one by one and not as a
    // block. On the first call, from fcb_new, the box must still have zero rows, so that nothing
    // is read from the old arrays.
    for (int32_t r = 0; r < rows && r < x->rows; ++r)
        for (int32_t c = 0; c < columns && c < x->columns; ++c) {
            values[size_t(r) * size_t(columns) + size_t(c)] =
                x->values[size_t(r) * size_t(x->columns) + size_t(c)];
            marks[size_t(r) * size_t(columns) + size_t(c)] =
                x->marks[size_t(r) * size_t(x->columns) + size_t(c)];
        }
    sysmem_freeptr(x->values);
    sysmem_freeptr(x->marks);
    x->values = values;
    x->marks = marks;
    x->rows = rows;
    x->columns = columns;
    return true;
}

void clear_marks(t_fcb *x)
{
    std::memset(x->marks, 0, size_t(x->rows) * size_t(x->columns));
}

// Writes the number with two decimals, cut to the buffer's size: 26 becomes "26.00". For a cell
// outside the grid the buffer is left as it came.
void *fcb_getcelltext(t_fcb *x, t_symbol *column, t_rowref row, char *buffer,
                      t_atom_long size) noexcept
{
    size_t at = 0;
    if (!buffer || size <= 0 || !cell_of(x, column, row, at)) return nullptr;
    std::snprintf(buffer, size_t(size), "%.2f", x->values[at]);
    return nullptr;
}

void *fcb_rowcomponent(t_fcb *, t_symbol *, t_rowref, t_atom_long *kind,
                       t_atom_long *options) noexcept
{
    if (kind) *kind = JCOLUMN_COMPONENT_TEXTEDITOR;
    if (options) *options = 0;
    return nullptr;
}

// Answers a single 0 for whatever cell is asked; the stored number reaches the view as text,
// through fcb_getcelltext.
void *fcb_getcellvalue(t_fcb *, t_symbol *, t_rowref, t_atom_long *count, t_atom *value) noexcept
{
    if (count) *count = 1;
    if (value) atom_setlong(value, 0);
    return nullptr;
}

// Stores an edited value. Only a float atom is taken here, whereas fcb_setcell accepts a long as
// well.
void *fcb_setcellvalue(t_fcb *x, t_symbol *column, t_rowref row, t_atom_long ac,
                       t_atom *av) noexcept
{
    size_t at = 0;
    if (ac < 1 || !av || atom_gettype(av) != atomtype_float || !cell_of(x, column, row, at))
        return nullptr;
    x->values[at] = atom_getfloat(av);
    return nullptr;
}

void *fcb_getcellcolor(t_fcb *x, t_symbol *column, t_rowref row, t_ptr_int,
                       t_jrgba *colour) noexcept
{
    size_t at = 0;
    if (!colour || !cell_of(x, column, row, at)) return nullptr;
    colour->alpha = 1.0;
    // The mark is tested first and replaces the stripe colours altogether.
    if (x->marks[at]) {
        colour->red = colour->green = colour->blue = 0.67;
        return nullptr;
    }
    // The stripes follow the row id, so even ids are the darker ones. Id 2 in "c 3" gets green and
    // blue 0.8 and, for the odd column, red 0.7.
    const double grey = reinterpret_cast<t_ptr_int>(row) % 2 ? 1.0 : 0.8;
    colour->red = colour->green = colour->blue = grey;
    if (column_of(x, column) % 2) colour->red = grey - 0.1;
    return nullptr;
}

void *fcb_selected(t_fcb *x, t_symbol *column, t_rowref row) noexcept
{
    size_t at = 0;
    if (!cell_of(x, column, row, at) || x->marks[at]) return nullptr;
    const int32_t r = row_of(x, row);
    // Has to be found out before clear_marks wipes the old mark; afterwards there is nothing left
    // to tell which row it was in.
    bool sameRow = false;
    for (int32_t c = 0; c < x->columns; ++c)
        if (x->marks[size_t(r) * size_t(x->columns) + size_t(c)]) sameRow = true;
    clear_marks(x);
    x->marks[at] = 1;
    if (sameRow) jdataview_redrawrow(x->dv, row);
    return nullptr;
}

bool is_number(const t_atom &a)
{
    return atom_gettype(&a) == atomtype_long || atom_gettype(&a) == atomtype_float;
}

// Takes row, column and number, the first two as longs from 0, and sends nothing out. "setcell 2 3
// 7.5" stores 7.5 at index 23 of the ten-column grid and redraws row id 3.
void *fcb_setcell(t_fcb *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac != 3 || !av || atom_gettype(&av[0]) != atomtype_long ||
        atom_gettype(&av[1]) != atomtype_long || !is_number(av[2]))
        return nullptr;
    const t_atom_long r = atom_getlong(&av[0]), c = atom_getlong(&av[1]);
    if (r < 0 || r >= x->rows || c < 0 || c >= x->columns) return nullptr;
    x->values[size_t(r) * size_t(x->columns) + size_t(c)] = atom_getfloat(&av[2]);
    jdataview_redrawrow(x->dv, rowref_of(int32_t(r)));
    return nullptr;
}

// Three items set a cell and two query one. On a new box "2 3" sends out 2, 3 and 26, since that
// cell starts at 20 + 2 * 3.
void *fcb_list(t_fcb *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac == 3) return fcb_setcell(x, s, ac, av);
    if (ac != 2 || !av || atom_gettype(&av[0]) != atomtype_long ||
        atom_gettype(&av[1]) != atomtype_long)
        return nullptr;
    const t_atom_long r = atom_getlong(&av[0]), c = atom_getlong(&av[1]);
    if (r < 0 || r >= x->rows || c < 0 || c >= x->columns) return nullptr;
    const size_t at = size_t(r) * size_t(x->columns) + size_t(c);
    t_atom out[3];
    atom_setlong(&out[0], r);
    atom_setlong(&out[1], c);
    atom_setfloat(&out[2], x->values[at]);
    // Whatever is connected runs before this returns and may send addrow or addcolumn back to this
    // box, which replaces both arrays. Neither the index computed above nor a pointer into the
    // arrays may be used after it.
    outlet_list(x->out, nullptr, 3, out);
    // What the list reached may have grown the grid: the cell is found again.
    if (r >= x->rows || c >= x->columns) return nullptr;
    clear_marks(x);
    x->marks[size_t(r) * size_t(x->columns) + size_t(c)] = 1;
    jdataview_redrawrow(x->dv, rowref_of(int32_t(r)));
    return nullptr;
}

void *fcb_addrow(t_fcb *x) noexcept
{
    // Stops at 1048576 rows. The grid grows before the view hears of the row, so a question about
    // the new cells already finds them, all 0; by then x->rows counts the new row, hence the 1
    // taken off below.
    if (x->rows >= 1 << 20 || !resize(x, x->rows + 1, x->columns)) return nullptr;
    jdataview_addrow(x->dv, rowref_of(x->rows - 1));
    return nullptr;
}

void *fcb_addcolumn(t_fcb *x) noexcept
{
    // The old count is also the number of the new column: with ten columns the new one is "c 10".
    // column_of accepts that name only once resize has raised the count.
    const int32_t old = x->columns;
    if (old >= 1 << 12 || !resize(x, x->rows, old + 1)) return nullptr;
    add_column(x, old);
    return nullptr;
}

// Lets the box accept deleterow and deletecolumn without acting on them; the grid only grows.
void *fcb_ignore_long(t_fcb *, t_atom_long) noexcept
{
    return nullptr;
}

void *fcb_bang(t_fcb *) noexcept
{
    return nullptr;
}

void *fcb_setscroll(t_fcb *x, t_atom_long vertical, t_atom_long horizontal) noexcept
{
    if (jdataview_setscrollvisible(x->dv, int32_t(vertical), int32_t(horizontal)) == 0)
        post("scroller call succeeded");
    else
        post("scroller call problematic");
    return nullptr;
}

void *fcb_newpatcherview(t_fcb *x, t_object *view) noexcept
{
    // The view pointer is null when jdataview_new failed in fcb_new, which still returns a box;
    // hence the test here and in fcb_freepatcherview.
    if (x->dv) jdataview_patchervis(x->dv, view, &x->box.b_ob);
    return nullptr;
}

void *fcb_freepatcherview(t_fcb *x, t_object *view) noexcept
{
    if (x->dv) jdataview_patcherinvis(x->dv, view);
    return nullptr;
}

void *fcb_notify(t_fcb *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

void fcb_free(t_fcb *x) noexcept
{
    // The view goes first, while the box it has as client and the arrays behind its questions
    // still exist. Clearing the pointer makes the two patcher view methods do nothing from here
    // on.
    if (x->dv) object_free(x->dv);
    x->dv = nullptr;
    jbox_free(&x->box);
    sysmem_freeptr(x->values);
    sysmem_freeptr(x->marks);
}

void *fcb_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 && av ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_fcb *>(object_alloc(fcb_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // The arrays must exist before the view gets columns and rows, because its callbacks index
    // them.
    if (!resize(x, 10, 10)) {
        object_free(x);
        return nullptr;
    }
    for (int32_t r = 0; r < x->rows; ++r)
        for (int32_t c = 0; c < x->columns; ++c)
            x->values[size_t(r) * size_t(x->columns) + size_t(c)] = 20.0 + r * c;
    attr_dictionary_process(x, d);
    x->dv = jdataview_new();
    if (x->dv) {
        // The client is set before any column or row is added, since the messages named in
        // add_column are answered by this box.
        jdataview_setclient(x->dv, &x->box.b_ob);
        jdataview_setcustomselectcolor(x->dv, 1);
        jdataview_setborderthickness(x->dv, 1);
        dataview_demos_darktext(x->dv);
        for (int32_t c = 0; c < x->columns; ++c) add_column(x, c);
        for (int32_t r = 0; r < x->rows; ++r) jdataview_addrow(x->dv, rowref_of(r));
    }
    x->out = outlet_new(x, nullptr);
    jbox_ready(&x->box);
    return x;
}

}  // namespace fcb_box
}  // namespace

void fcb_initclass() noexcept
{
    using namespace fcb_box;
    // The class pointer is set only after registration succeeds, so a repeated call returns here,
    // while one that follows a failure tries again.
    if (fcb_class) return;
    jdataview_initclass();
    t_class *c = class_new("fcb", as_method(fcb_new), as_method(fcb_free), sizeof(t_fcb),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0x102000);
    class_addcodemethod(c, as_method(fcb_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(fcb_freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(fcb_notify), "notify");
    class_addcodemethod(c, as_method(fcb_getcelltext), "getcelltext");
    class_addcodemethod(c, as_method(fcb_getcellvalue), "getcellvalue");
    class_addcodemethod(c, as_method(fcb_rowcomponent), "fcb_rowcomponent");
    class_addcodemethod(c, as_method(fcb_setcellvalue), "setcellvalue");
    class_addcodemethod(c, as_method(fcb_getcellcolor), "getcellcolor");
    class_addcodemethod(c, as_method(fcb_selected), "selected");
    class_addmethod(c, as_method(fcb_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(fcb_setcell), "setcell", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(fcb_addrow), "addrow", 0);
    class_addmethod(c, as_method(fcb_addcolumn), "addcolumn", 0);
    class_addmethod(c, as_method(fcb_ignore_long), "deleterow", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(fcb_ignore_long), "deletecolumn", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(fcb_bang), "bang", 0);
    class_addmethod(c, as_method(fcb_setscroll), "setscroll", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    fcb_class = c;
}
