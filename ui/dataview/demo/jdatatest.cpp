// SPDX-License-Identifier: GPL-3.0-or-later
/* The table demonstration box ("jdatatest"): five columns in two sections that try most of
   the table view's column features (a numeric column sorted at first, a custom-painted one, a
   check box column, per-row cell components) and post what the view sends. The check states,
   the two stored "five" values, the sort information and row 2's editability toggle are
   shared by every box of the class. A row id beyond the check-state table is ignored.
   Main thread. */
#include "ui/dataview/demo/demoboxes.h"

#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jdataview.h"
#include "zol_jgraphics.h"
#include "zol_patcher.h"
#include "zol_patcherview.h"
#include "zol_post.h"

namespace {
namespace jdatatest_box {

// Answers a table view's questions from row ids and column names alone: text, values and colours
// are computed on request, and only the check states and two numbers are stored. make_table builds
// the columns and names the messages for painting, checks, components and edits, and the method
// table in jdatatest_initclass binds those names to functions, so the two must agree. Messages to
// the box mostly look a column up by name and pass the change on to the view. Edits land in the
// one shared structure, from which jdatatest_getcellvalue reads them back.
constexpr int32_t box_flags = 327;
constexpr t_ptr_int check_rows = 256;  // row ids 0 .. 255 have a check state

struct t_jdatatest {
    t_jbox box;
    t_outlet *out;
    t_object *dv;        /* the table view; owned */
    // Doubles as the id generator for jdatatest_addrow, so it must be at least as high as the
    // highest id in the table or two rows would share an id.
    int32_t rowcount;    /* the last row id added */
};

t_class *jdatatest_class = nullptr;

// Shared by every box of the class; main thread.
struct Shared {
    // Indexed directly by row id, so a reader or writer has to test the range first. Rows with the
    // same id in two boxes share one entry.
    t_atom_long checks[check_rows] = {};
    int32_t five[2] = {1, 0};           // rows 1 and 3
    // Borrowed from the view by jdatatest_sortdata and not freed here; null until the first such
    // message.
    t_jdataview_sortinfo *sort = nullptr;
    int editToggle = 0;                 // row 2: editable on even questions
};
Shared shared;

t_ptr_int id_of(t_rowref row)
{
    return reinterpret_cast<t_ptr_int>(row);
}

// Compares pointers, which works because gensym returns the same symbol for the same name. The
// result must stay within 0 to 3, as jdatatest_getcellcolor uses it to index a table of four
// colours; "four", "five" and added columns all give 0.
int column_code(t_symbol *column)
{
    if (column == gensym("one")) return 1;
    if (column == gensym("two")) return 2;
    if (column == gensym("three")) return 3;
    return 0;
}

void *jdatatest_getcelltext(t_jdatatest *, t_symbol *column, t_rowref row, char *buffer,
                            t_atom_long size) noexcept
{
    if (!buffer || size <= 0) return nullptr;
    const t_ptr_int id = id_of(row);
    // Ids other than 1 to 4 are shown as 0. Row 3 reads "6" in column "two", "1--3" in "one" and
    // "0--3" in "five"; row 5 reads "1--0" in "one".
    const int used = id >= 1 && id <= 4 ? int(id) : 0;
    const int code = column_code(column);
    if (code == 2) std::snprintf(buffer, size_t(size), "%d", used * 2);
    else std::snprintf(buffer, size_t(size), "%d--%d", code, used);
    return nullptr;
}

// Gives the view typed values for three columns: the doubled id for "two", the check state for
// "four" and the stored numbers for "five". For another column name, count and value are left as
// they came.
void *jdatatest_getcellvalue(t_jdatatest *, t_symbol *column, t_rowref row, t_atom_long *count,
                             t_atom *value) noexcept
{
    if (!count || !value) return nullptr;
    const t_ptr_int id = id_of(row);
    if (column == gensym("two")) {
        *count = 1;
        atom_setlong(value, t_atom_long(id) * 2);
    } else if (column == gensym("four")) {
        *count = 1;
        // An id beyond the check table reads as unchecked, in step with jdatatest_check4, which
        // drops a change to such a row.
        atom_setlong(value, id >= 0 && id < check_rows ? shared.checks[id] : 0);
    } else if (column == gensym("five")) {
        *count = 1;
        if (id == 1) atom_setlong(value, shared.five[0]);
        else if (id == 3) atom_setlong(value, shared.five[1]);
    }
    return nullptr;
}

t_atom_long jdatatest_getcelleditable(t_jdatatest *, t_symbol *, t_rowref row) noexcept
{
    if (id_of(row) != 2) return 1;
    // The answer depends on how often row 2 has been asked about, in whatever box: the first
    // question gets 1, the second 0, the third 1. Asking an extra time therefore changes the next
    // answer.
    return shared.editToggle++ % 2 == 0 ? 1 : 0;
}

void *jdatatest_getcellcolor(t_jdatatest *, t_symbol *column, t_rowref, t_ptr_int odd,
                             t_jrgba *colour) noexcept
{
    if (!colour) return nullptr;
    static const double table[4][3] = {
        {239, 211, 225}, {198, 198, 198}, {215, 232, 137}, {185, 206, 226}};
    const double *rgb = table[column_code(column)];
    // Alternate rows are dimmed by a tenth. Column "one" has red 198 / 255, about 0.78, and about
    // 0.70 on an odd row.
    const double scale = odd ? 0.9 : 1.0;
    colour->red = rgb[0] / 255.0 * scale;
    colour->green = rgb[1] / 255.0 * scale;
    colour->blue = rgb[2] / 255.0 * scale;
    colour->alpha = 1.0;
    return nullptr;
}

// The index is checked before the atom is read, so a caller may ask for an argument that was not
// given. One of the wrong type counts as absent too.
t_symbol *symbol_or(int32_t ac, t_atom *av, int32_t i, t_symbol *otherwise)
{
    return i < ac && atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i]) : otherwise;
}

t_atom_long long_or(int32_t ac, t_atom *av, int32_t i, t_atom_long otherwise)
{
    return i < ac && (atom_gettype(&av[i]) == atomtype_long || atom_gettype(&av[i]) == atomtype_float)
               ? atom_getlong(&av[i])
               : otherwise;
}

// Arguments by position are name, label, width, least width, greatest width and the column to
// insert before. Each falls back by itself: with five columns present, "addcolumn foo" makes a
// column named "foo" that is labelled "col 6", 100 wide, with limits 50 and 200.
void *jdatatest_addcolumn(t_jdatatest *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    char made[64];
    std::snprintf(made, sizeof made, "col %d", int(jdataview_getnumcolumns(x->dv) + 1));
    t_symbol *name = symbol_or(ac, av, 0, gensym(made));
    t_symbol *label = symbol_or(ac, av, 1, gensym(made));
    t_symbol *before = ac >= 6 ? symbol_or(ac, av, 5, nullptr) : nullptr;
    t_jcolumn *c = jdataview_addcolumn(x->dv, name, before);
    if (!c) return nullptr;
    jcolumn_setlabel(c, label);
    jcolumn_setwidth(c, int32_t(long_or(ac, av, 2, 100)));
    jcolumn_setminwidth(c, int32_t(long_or(ac, av, 3, 50)));
    jcolumn_setmaxwidth(c, int32_t(long_or(ac, av, 4, 200)));
    jcolumn_setvisible(c, 1);
    return nullptr;
}

void *jdatatest_addrow(t_jdatatest *x) noexcept
{
    // Counts up first, so on a new box the first added row has id 5. The count does not go down,
    // so an id is not given out twice.
    ++x->rowcount;
    jdataview_addrow(x->dv, reinterpret_cast<t_rowref>(t_ptr_int(x->rowcount)));
    return nullptr;
}

void *jdatatest_deletecolumn(t_jdatatest *x, t_symbol *name) noexcept
{
    if (t_jcolumn *c = jdataview_getnamedcolumn(x->dv, name)) jdataview_deletecolumn(x->dv, c);
    return nullptr;
}

// The setter is a template argument, so each message gets a plain function of its own with the
// symbol and long signature it is registered with. An unknown column name is ignored. The long is
// passed through unchanged, which is why the same template also serves setcolumnwidth, where it is
// a width and not a flag.
template <void (*Set)(t_jcolumn *, int32_t)>
void *jdatatest_columnflag(t_jdatatest *x, t_symbol *name, t_atom_long on) noexcept
{
    if (t_jcolumn *c = jdataview_getnamedcolumn(x->dv, name)) Set(c, int32_t(on));
    return nullptr;
}

void *jdatatest_nothing2(t_jdatatest *, t_symbol *, t_atom_long) noexcept
{
    return nullptr;
}

// The number is a row id and not a position: 1 is the first row that make_table adds.
void *jdatatest_editcell(t_jdatatest *x, t_symbol *name, t_atom_long row) noexcept
{
    jdataview_editcell(x->dv, name, reinterpret_cast<t_rowref>(t_ptr_int(row)));
    return nullptr;
}

// Ignores its argument and relabels column "three". Only the label changes; the column's name
// stays "three", so lookups and column_code still find it.
void *jdatatest_colname(t_jdatatest *x, t_symbol *) noexcept
{
    if (t_jcolumn *c = jdataview_getnamedcolumn(x->dv, gensym("three")))
        jcolumn_setlabel(c, gensym("oof!"));
    return nullptr;
}

void *jdatatest_setscroll(t_jdatatest *x, double horizontal, double vertical) noexcept
{
    if (jdataview_getnumviews(x->dv) == 0) return nullptr;
    double low = 0, high = 0, start = 0, size = 0;
    // The present values are read first because the setter takes position and size together:
    // passing the size back unchanged moves the view without resizing its range. An axis whose
    // values can't be read is left alone.
    if (jdataview_gethorizscrollvalues(x->dv, &low, &high, &start, &size) == 0)
        jdataview_sethorizscrollvalues(x->dv, horizontal, size);
    if (jdataview_getvertscrollvalues(x->dv, &low, &high, &start, &size) == 0)
        jdataview_setvertscrollvalues(x->dv, vertical, size);
    return nullptr;
}

void *jdatatest_scrollstuff(t_jdatatest *x) noexcept
{
    // Starts at zero so that the post below has defined numbers to print even if the call fills in
    // nothing.
    double v[4] = {0, 0, 0, 0};
    jdataview_gethorizscrollvalues(x->dv, &v[0], &v[1], &v[2], &v[3]);
    post("horiz %.2f %.2f %.2f %.2f", v[0], v[1], v[2], v[3]);
    double w[4] = {0, 0, 0, 0};
    jdataview_getvertscrollvalues(x->dv, &w[0], &w[1], &w[2], &w[3]);
    post("vert %.2f %.2f %.2f %.2f", w[0], w[1], w[2], w[3]);
    return nullptr;
}

// Paints a cell of column "three": a light panel inset by 5 on each side, then a black cross from
// corner to corner. In a cell 100 by 40 the panel is 90 by 30 and the first line runs from 1, 1 to
// 99, 39.
void *jdatatest_paint3(t_jdatatest *, t_object *view, t_symbol *, t_rowref, double width,
                       double height) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g) return nullptr;
    jgraphics_set_source_rgba(g, 0.9, 0.9, 0.9, 1.0);
    jgraphics_rectangle(g, 5, 5, width - 10, height - 10);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 1);
    jgraphics_set_line_cap(g, 2);
    jgraphics_move_to(g, 1, 1);
    jgraphics_line_to(g, width - 1, height - 1);
    jgraphics_stroke(g);
    jgraphics_move_to(g, width - 1, 1);
    jgraphics_line_to(g, 1, height - 1);
    jgraphics_stroke(g);
    return nullptr;
}

void *jdatatest_check4(t_jdatatest *, t_symbol *, t_rowref row, t_atom_long ac,
                       t_atom *av) noexcept
{
    const t_ptr_int id = id_of(row);
    // The range test must come before the store, since rows added by message can pass id 255. Id 0
    // is allowed.
    if (ac < 1 || !av || id < 0 || id >= check_rows) return nullptr;
    shared.checks[id] = atom_getlong(av);
    return nullptr;
}

// Picks the component for each cell of column "five" from its row: ids 1 to 4 get the kind of the
// same number and other rows get 0.
void *jdatatest_rowcomp5(t_jdatatest *, t_symbol *, t_rowref row, t_atom_long *kind,
                         t_atom_long *flags) noexcept
{
    const t_ptr_int id = id_of(row);
    if (kind) *kind = id >= 1 && id <= 3 ? t_atom_long(id) : id == 4 ? 4 : 0;
    if (flags) *flags = 0;
    return nullptr;
}

// Receives edits of column "five". Rows 1 and 3 keep their number, which jdatatest_getcellvalue
// then returns; another row only posts its id, in hexadecimal, so row 20 prints as 14. A message
// without a value counts as 0.
void *jdatatest_value5(t_jdatatest *, t_symbol *, t_rowref row, t_atom_long ac,
                       t_atom *av) noexcept
{
    const t_ptr_int id = id_of(row);
    const t_atom_long value = ac >= 1 && av ? atom_getlong(av) : 0;
    if (id == 1) {
        post("row one value5");
        shared.five[0] = int32_t(value);
    } else if (id == 3) {
        post("row three value5");
        shared.five[1] = int32_t(value);
    } else {
        post("some other value row %lx", static_cast<unsigned long>(id));
    }
    return nullptr;
}

void *jdatatest_sortdata(t_jdatatest *, t_symbol *, t_jdataview_sortinfo *info) noexcept
{
    shared.sort = info;
    return nullptr;
}

t_atom_long jdatatest_sort3(t_jdatatest *, t_rowref a, t_rowref b) noexcept
{
    if (shared.sort && shared.sort->ascending) return id_of(a) < id_of(b);
    return id_of(a) >= id_of(b);
}

void *jdatatest_bang(t_jdatatest *) noexcept
{
    post("test");
    return nullptr;
}

void *jdatatest_key(t_jdatatest *) noexcept
{
    post("key!");
    return nullptr;
}

// Which indexes the three formats, so it must be 0, 1 or 2; the method table uses exactly those.
template <int Which>
void *jdatatest_boxmouse(t_jdatatest *, t_object *box) noexcept
{
    static const char *const formats[] = {"boxmouseenter %lx", "boxmousemove %lx",
                                          "boxmouseleave %lx"};
    post(formats[Which], static_cast<unsigned long>(reinterpret_cast<t_ptr_uint>(box)));
    return nullptr;
}

void *jdatatest_newpatcherview(t_jdatatest *x, t_object *view) noexcept
{
    if (x->dv) jdataview_patchervis(x->dv, view, &x->box.b_ob);
    return nullptr;
}

void *jdatatest_freepatcherview(t_jdatatest *x, t_object *view) noexcept
{
    if (x->dv) jdataview_patcherinvis(x->dv, view);
    return nullptr;
}

void *jdatatest_notify(t_jdatatest *x, t_symbol *s, t_symbol *msg, void *sender,
                       void *data) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

// Builds the view with its columns, sections and first rows. The column names are the keys that
// column_code and jdatatest_getcellvalue compare with, while the labels are only for display:
// column "four" is headed "checked?".
t_object *make_table(t_jdatatest *x)
{
    t_object *dv = jdataview_new();
    if (!dv) return nullptr;
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setcolumnheaderheight(dv, 40);
    dataview_demos_darktext(dv);
    t_jcolumn *one = jdataview_addcolumn(dv, gensym("one"), nullptr);
    jcolumn_setlabel(one, gensym("one"));
    t_jcolumn *two = jdataview_addcolumn(dv, gensym("two"), nullptr);
    jcolumn_setlabel(two, gensym("two"));
    jcolumn_setnumeric(two, 1);
    jcolumn_setinitiallysorted(two, 1);
    t_jcolumn *three = jdataview_addcolumn(dv, gensym("three"), nullptr);
    jcolumn_setlabel(three, gensym("three"));
    jcolumn_setcustompaint(three, gensym("paint3"));
    jcolumn_setsortable(three, 0);
    jcolumn_sethideable(three, 1);
    t_jcolumn *four = jdataview_addcolumn(dv, gensym("four"), nullptr);
    jcolumn_setlabel(four, gensym("checked?"));
    jcolumn_setcheckbox(four, gensym("check4"));
    t_jcolumn *five = jdataview_addcolumn(dv, gensym("five"), nullptr);
    jcolumn_setlabel(five, gensym("five"));
    // Column "five" needs both messages: rowcomp5 chooses the component of a cell and value5 takes
    // what is entered in it.
    jcolumn_setrowcomponentmsg(five, gensym("rowcomp5"));
    jcolumn_setvaluemsg(five, gensym("value5"), nullptr, nullptr);
    jcolumn_setdraggable(five, 0);
    t_jdataview_section *first = jdataview_newsection(dv, "section one", nullptr, nullptr, 1, 1);
    t_jdataview_section *second = jdataview_newsection(dv, "section two", nullptr, nullptr, 1, 1);
    // Ids 1 and 2 go to the first section, 3 and 4 to the second. The row count set below must
    // equal the last id used here.
    for (t_ptr_int id = 1; id <= 4; ++id)
        jdataview_addrowtosection(dv, id <= 2 ? first : second, reinterpret_cast<t_rowref>(id));
    x->rowcount = 4;
    return dv;
}

void *jdatatest_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_jdatatest *>(object_alloc(jdatatest_class));
    if (!x) return nullptr;
    x->dv = make_table(x);
    const bool made = jbox_new(&x->box, box_flags, ac, av) == ZOL_ERR_NONE;
    x->out = outlet_new(x, nullptr);
    if (made) {
        // Paired with the removal in jdatatest_free, which makes the same test for a patcher.
        if (x->box.b_patcher) jpatcher_addboxlistener(x->box.b_patcher, &x->box.b_ob);
        jbox_ready(&x->box);
    }
    return x;
}

void jdatatest_free(t_jdatatest *x) noexcept
{
    // The listener is removed before anything is torn down, so the patcher keeps no reference to a
    // box that is going away.
    if (x->box.b_patcher) jpatcher_removeboxlistener(x->box.b_patcher, &x->box.b_ob);
    if (x->dv) object_free(x->dv);
    x->dv = nullptr;
    jbox_free(&x->box);
}

}  // namespace jdatatest_box
}  // namespace

void jdatatest_initclass() noexcept
{
    using namespace jdatatest_box;
    if (jdatatest_class) return;
    jdataview_initclass();
    t_class *c = class_new("jdatatest", as_method(jdatatest_new), as_method(jdatatest_free),
                           sizeof(t_jdatatest), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, 8192);
    struct Code {
        method m;
        const char *name;
    };
    // paint3, check4, rowcomp5 and value5 are the names make_table hands to the columns; renaming
    // one here alone would leave its column without a handler.
    const Code code[] = {
        {as_method(jdatatest_newpatcherview), "newpatcherview"},
        {as_method(jdatatest_freepatcherview), "freepatcherview"},
        {as_method(jdatatest_notify), "notify"},
        {as_method(jdatatest_getcelltext), "getcelltext"},
        {as_method(jdatatest_getcellvalue), "getcellvalue"},
        {as_method(jdatatest_getcelleditable), "getcelleditable"},
        {as_method(jdatatest_getcellcolor), "getcellcolor"},
        {as_method(jdatatest_paint3), "paint3"},
        {as_method(jdatatest_check4), "check4"},
        {as_method(jdatatest_rowcomp5), "rowcomp5"},
        {as_method(jdatatest_value5), "value5"},
        {as_method(jdatatest_sortdata), "sortdata"},
        {as_method(jdatatest_sort3), "sort3"},
        {as_method(jdatatest_key), "key"},
        {as_method(jdatatest_boxmouse<0>), "boxmouseenter"},
        {as_method(jdatatest_boxmouse<1>), "boxmousemove"},
        {as_method(jdatatest_boxmouse<2>), "boxmouseleave"},
    };
    for (const Code &k : code) class_addcodemethod(c, k.m, k.name);
    class_addmethod(c, as_method(jdatatest_addcolumn), "addcolumn", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jdatatest_addrow), "addrow", 0);
    class_addmethod(c, as_method(jdatatest_deletecolumn), "deletecolumn", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(jdatatest_columnflag<jcolumn_setvisible>), "setcolumnvisible",
                    ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jdatatest_columnflag<jcolumn_setdraggable>),
                    "setcolumndraggable", ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jdatatest_columnflag<jcolumn_setsortable>), "setcolumnsortable",
                    ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jdatatest_columnflag<jcolumn_sethideable>), "setcolumnhideable",
                    ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jdatatest_columnflag<jcolumn_setwidth>), "setcolumnwidth",
                    ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    // Accepted with the same arguments as its neighbours but without effect.
    class_addmethod(c, as_method(jdatatest_nothing2), "setcolumnresizable", ZOL_ARG_SYM,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jdatatest_editcell), "editcell", ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(jdatatest_colname), "colname", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(jdatatest_setscroll), "setscroll", ZOL_ARG_FLOAT, ZOL_ARG_FLOAT,
                    0);
    class_addmethod(c, as_method(jdatatest_scrollstuff), "scrollstuff", 0);
    class_addmethod(c, as_method(jdatatest_bang), "bang", 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 320. 240.");
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    // Set last, so jdatatest_new has a class to allocate from only once registration has
    // succeeded, and a failed attempt can be repeated.
    jdatatest_class = c;
}
