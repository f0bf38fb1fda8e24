// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view object: its columns, rows, enabled states, selection and colours, and the
   views that show it. Every change is told to the views at once (their structure) and their
   painting is coalesced. Colours are attributes so theme colours can be linked to them.
   Main thread. */
#include "ui/dataview/jdataview.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/DataViewComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

struct t_jcolumn {
    t_symbol *name;
    t_symbol *label;
    int32_t width = 100, minwidth = 10, maxwidth = 1000;  // pixels
    bool numeric = false, hideable = false;
    t_symbol *rowcomponentmsg = nullptr, *valuemsg = nullptr, *beginmsg = nullptr,
             *endmsg = nullptr, *cellcluemsg = nullptr;
};

namespace {

enum { COLOUR_COUNT = 6 };
const char *const colour_names[COLOUR_COUNT] = {"selectcolor",   "rowcolor1",    "rowcolor2",
                                                "headertextcolor", "headerbgcolor",
                                                "headerlinecolor"};

struct Model {
    std::vector<std::unique_ptr<t_jcolumn>> columns;
    std::vector<t_rowref> rows;
    std::set<t_rowref> disabledRows;
    std::set<std::pair<t_symbol *, t_rowref>> disabledCells;
    std::set<t_rowref> selected;
    std::vector<juce::Component::SafePointer<DataViewComponent>> views;
};

struct t_jdataview {
    t_object ob;
    t_object *client;
    Model *model;                  /* made in the constructor, deleted in the free routine */
    int32_t rowheight;             /* pixels */
    t_symbol *fontname;
    double fontsize;               /* points */
    char autosizeright, autosizebottom, autosizerightcolumn, canselect, dragenabled;
    t_symbol *columnheadercluemsg;
    double colours[COLOUR_COUNT][4]; /* red, green, blue, alpha from 0 to 1 */
};

t_class *table_class = nullptr;

t_jdataview *table_of(t_object *dv)
{
    return dv && object_classname(dv) == gensym("jdataview") ? reinterpret_cast<t_jdataview *>(dv)
                                                             : nullptr;
}

template <class F>
void each_view(t_jdataview *x, F f)
{
    auto &views = x->model->views;
    views.erase(std::remove_if(views.begin(), views.end(), [](auto &v) { return v == nullptr; }),
                views.end());
    auto copy = views;  // a view may rebuild and call back
    for (auto &v : copy)
        if (v) f(*v.getComponent());
}

void rebuild(t_jdataview *x)
{
    each_view(x, [](DataViewComponent &c) { c.rebuild(); });
}

void repaint(t_jdataview *x)
{
    each_view(x, [](DataViewComponent &c) { c.refresh(); });
}

void *table_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_jdataview *>(object_alloc(table_class));
    if (!x) return nullptr;
    try {
        x->model = new Model();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    x->rowheight = 17;
    x->fontname = gensym("");
    x->fontsize = 12;
    x->canselect = 1;
    const double defaults[COLOUR_COUNT][4] = {{0.6, 0.7, 0.9, 1}, {1, 1, 1, 1},
                                              {0.95, 0.95, 0.95, 1}, {0, 0, 0, 1},
                                              {0.9, 0.9, 0.9, 1},    {0.6, 0.6, 0.6, 1}};
    std::copy(&defaults[0][0], &defaults[0][0] + COLOUR_COUNT * 4, &x->colours[0][0]);
    return x;
}

void table_free(t_jdataview *x) noexcept
{
    if (!x->model) return;
    each_view(x, [](DataViewComponent &c) { c.detach(); });
    delete x->model;
    x->model = nullptr;
}

template <int I>
t_zol_err colour_set(t_jdataview *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; i < 4 && i < ac; ++i) x->colours[I][i] = atom_getfloat(&av[i]);
    if (x->model) repaint(x);
    return ZOL_ERR_NONE;
}

template <int I>
void add_colour(t_class *c)
{
    class_addattr(c, attr_offset_array_new(colour_names[I], gensym("float64"), 4, 0, nullptr,
                                           as_method(colour_set<I>), 0,
                                           static_cast<int32_t>(offsetof(t_jdataview, colours) +
                                                                I * 4 * sizeof(double))));
}

}  // namespace

void jdataview_initclass(void) noexcept
{
    if (table_class) return;
    t_class *c = class_new("jdataview", as_method(table_new), as_method(table_free),
                           sizeof(t_jdataview), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    add_colour<0>(c);
    add_colour<1>(c);
    add_colour<2>(c);
    add_colour<3>(c);
    add_colour<4>(c);
    add_colour<5>(c);
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) table_class = c;
}

t_object *jdataview_new(void) noexcept
{
    jdataview_initclass();
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jdataview"), 0,
                                                    nullptr));
}

void jdataview_setclient(t_object *dv, t_object *client) noexcept
{
    if (t_jdataview *x = table_of(dv)) x->client = client;
}

t_object *jdataview_getclient(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? x->client : nullptr;
}

void jdataview_setrowheight(t_object *dv, int32_t height) noexcept
{
    if (t_jdataview *x = table_of(dv); x && height > 0) {
        x->rowheight = height;
        rebuild(x);
    }
}

int32_t jdataview_getrowheight(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? x->rowheight : 0;
}

void jdataview_setfontname(t_object *dv, t_symbol *name) noexcept
{
    if (t_jdataview *x = table_of(dv); x && name) {
        x->fontname = name;
        repaint(x);
    }
}

void jdataview_setfontsize(t_object *dv, double size) noexcept
{
    if (t_jdataview *x = table_of(dv); x && size > 0) {
        x->fontsize = size;
        repaint(x);
    }
}

void jdataview_setautosizeright(t_object *dv, int32_t on) noexcept
{
    if (t_jdataview *x = table_of(dv)) x->autosizeright = on ? 1 : 0;
}

void jdataview_setautosizebottom(t_object *dv, int32_t on) noexcept
{
    if (t_jdataview *x = table_of(dv)) x->autosizebottom = on ? 1 : 0;
}

void jdataview_setautosizerightcolumn(t_object *dv, int32_t on) noexcept
{
    if (t_jdataview *x = table_of(dv)) {
        x->autosizerightcolumn = on ? 1 : 0;
        rebuild(x);
    }
}

void jdataview_setcanselect(t_object *dv, int32_t on) noexcept
{
    if (t_jdataview *x = table_of(dv)) x->canselect = on ? 1 : 0;
}

void jdataview_setdragenabled(t_object *dv, int32_t on) noexcept
{
    if (t_jdataview *x = table_of(dv)) x->dragenabled = on ? 1 : 0;
}

void jdataview_setcolumnheadercluemsg(t_object *dv, t_symbol *message) noexcept
{
    if (t_jdataview *x = table_of(dv)) x->columnheadercluemsg = message;
}

void jdataview_setselectcolor(t_object *dv, const t_jrgba *colour) noexcept
{
    if (!colour) return;
    t_atom av[4];
    atom_setfloat(&av[0], colour->red);
    atom_setfloat(&av[1], colour->green);
    atom_setfloat(&av[2], colour->blue);
    atom_setfloat(&av[3], colour->alpha);
    if (table_of(dv)) object_attr_setvalueof(dv, gensym("selectcolor"), 4, av);
}

t_jrgba jdataview_getcolor(t_object *dv, t_symbol *attribute) noexcept
{
    t_jdataview *x = table_of(dv);
    for (int i = 0; x && i < COLOUR_COUNT; ++i) {
        if (attribute == gensym(colour_names[i]))
            return t_jrgba{x->colours[i][0], x->colours[i][1], x->colours[i][2],
                           x->colours[i][3]};
    }
    return t_jrgba{0, 0, 0, 1};
}

/* Columns */

t_jcolumn *jdataview_addcolumn(t_object *dv, t_symbol *name, t_symbol *before) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x || !name) return nullptr;
    try {
        auto column = std::make_unique<t_jcolumn>();
        column->name = name;
        column->label = name;
        t_jcolumn *made = column.get();
        auto &columns = x->model->columns;
        auto at = std::find_if(columns.begin(), columns.end(),
                               [before](auto &c) { return before && c->name == before; });
        columns.insert(at, std::move(column));
        rebuild(x);
        return made;
    } catch (...) {
        return nullptr;
    }
}

t_jcolumn *jdataview_getnamedcolumn(t_object *dv, t_symbol *name) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x) return nullptr;
    for (auto &c : x->model->columns)
        if (c->name == name) return c.get();
    return nullptr;
}

int32_t jdataview_getnumcolumns(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? static_cast<int32_t>(x->model->columns.size()) : 0;
}

t_jcolumn *jdataview_getnthcolumn(t_object *dv, int32_t index) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x || index < 0 || index >= jdataview_getnumcolumns(dv)) return nullptr;
    return x->model->columns[static_cast<size_t>(index)].get();
}

t_symbol *jcolumn_getname(t_jcolumn *c) noexcept { return c ? c->name : nullptr; }
void jcolumn_setlabel(t_jcolumn *c, t_symbol *label) noexcept { if (c && label) c->label = label; }
t_symbol *jcolumn_getlabel(t_jcolumn *c) noexcept { return c ? c->label : nullptr; }
void jcolumn_setwidth(t_jcolumn *c, int32_t width) noexcept { if (c) c->width = width; }
int32_t jcolumn_getwidth(t_jcolumn *c) noexcept { return c ? c->width : 0; }
void jcolumn_setminwidth(t_jcolumn *c, int32_t width) noexcept { if (c) c->minwidth = width; }
void jcolumn_setmaxwidth(t_jcolumn *c, int32_t width) noexcept { if (c) c->maxwidth = width; }
int32_t jcolumn_getminwidth(t_jcolumn *c) noexcept { return c ? c->minwidth : 0; }
int32_t jcolumn_getmaxwidth(t_jcolumn *c) noexcept { return c ? c->maxwidth : 0; }
void jcolumn_setnumeric(t_jcolumn *c, int32_t on) noexcept { if (c) c->numeric = on != 0; }
int32_t jcolumn_getnumeric(t_jcolumn *c) noexcept { return c && c->numeric ? 1 : 0; }
void jcolumn_sethideable(t_jcolumn *c, int32_t on) noexcept { if (c) c->hideable = on != 0; }
int32_t jcolumn_gethideable(t_jcolumn *c) noexcept { return c && c->hideable ? 1 : 0; }
void jcolumn_setrowcomponentmsg(t_jcolumn *c, t_symbol *m) noexcept { if (c) c->rowcomponentmsg = m; }
void jcolumn_setcellcluemsg(t_jcolumn *c, t_symbol *m) noexcept { if (c) c->cellcluemsg = m; }
t_symbol *jcolumn_getrowcomponentmsg(t_jcolumn *c) noexcept { return c ? c->rowcomponentmsg : nullptr; }
t_symbol *jcolumn_getvaluemsg(t_jcolumn *c) noexcept { return c ? c->valuemsg : nullptr; }
t_symbol *jcolumn_getcellcluemsg(t_jcolumn *c) noexcept { return c ? c->cellcluemsg : nullptr; }
t_symbol *jcolumn_getbeginchangemsg(t_jcolumn *c) noexcept { return c ? c->beginmsg : nullptr; }
t_symbol *jcolumn_getendchangemsg(t_jcolumn *c) noexcept { return c ? c->endmsg : nullptr; }

void jcolumn_setvaluemsg(t_jcolumn *c, t_symbol *value, t_symbol *begin, t_symbol *end) noexcept
{
    if (!c) return;
    c->valuemsg = value;
    c->beginmsg = begin;
    c->endmsg = end;
}

/* Rows */

void jdataview_addrow(t_object *dv, t_rowref row) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x) return;
    auto &rows = x->model->rows;
    if (std::find(rows.begin(), rows.end(), row) != rows.end()) return;
    try {
        rows.push_back(row);
    } catch (...) {
        return;
    }
    rebuild(x);
}

void jdataview_deleterow(t_object *dv, t_rowref row) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x) return;
    auto &rows = x->model->rows;
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    x->model->selected.erase(row);
    x->model->disabledRows.erase(row);
    rebuild(x);
}

int32_t jdataview_getnumrows(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? static_cast<int32_t>(x->model->rows.size()) : 0;
}

t_rowref jdataview_getnthrow(t_object *dv, int32_t index) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x || index < 0 || index >= jdataview_getnumrows(dv)) return nullptr;
    return x->model->rows[static_cast<size_t>(index)];
}

void jdataview_enablerow(t_object *dv, t_rowref row, int32_t enabled) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x) return;
    try {
        if (enabled) x->model->disabledRows.erase(row);
        else x->model->disabledRows.insert(row);
    } catch (...) {
    }
    rebuild(x);
}

int32_t jdataview_isrowenabled(t_object *dv, t_rowref row) noexcept
{
    t_jdataview *x = table_of(dv);
    return x && !x->model->disabledRows.count(row) ? 1 : 0;
}

void jdataview_enablecell(t_object *dv, t_symbol *column, t_rowref row, int32_t enabled) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x || !jdataview_getnamedcolumn(dv, column)) return;
    try {
        if (enabled) x->model->disabledCells.erase({column, row});
        else x->model->disabledCells.insert({column, row});
    } catch (...) {
    }
    rebuild(x);
}

int32_t jdataview_iscellenabled(t_object *dv, t_symbol *column, t_rowref row) noexcept
{
    t_jdataview *x = table_of(dv);
    return x && !x->model->disabledCells.count({column, row}) ? 1 : 0;
}

void jdataview_showrow(t_object *dv, t_rowref) noexcept
{
    if (t_jdataview *x = table_of(dv)) rebuild(x);
}

void jdataview_numrowschanged(t_object *dv) noexcept
{
    if (t_jdataview *x = table_of(dv)) rebuild(x);
}

void jdataview_redrawrow(t_object *dv, t_rowref) noexcept
{
    if (t_jdataview *x = table_of(dv)) rebuild(x);  // cell components read their value again
}

void jdataview_redraw(t_object *dv) noexcept
{
    if (t_jdataview *x = table_of(dv)) rebuild(x);
}

/* Selection */

void jdataview_selectrow(t_object *dv, t_rowref row, int32_t extend) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x || !x->canselect) return;
    std::set<t_rowref> before = x->model->selected;
    std::set<t_rowref> after;
    try {
        if (extend) after = before;
        auto &rows = x->model->rows;
        if (row && std::find(rows.begin(), rows.end(), row) != rows.end()) after.insert(row);
    } catch (...) {
        return;
    }
    x->model->selected = after;
    repaint(x);
    t_object *client = x->client;
    // Told after the selection is stored: the client asks for it again.
    for (t_rowref r : before)
        if (!after.count(r) && client && zgetfn(client, gensym("unselected")))
            object_method(client, gensym("unselected"), r);
    for (t_rowref r : after)
        if (!before.count(r) && client && zgetfn(client, gensym("selected")))
            object_method(client, gensym("selected"), r);
}

int32_t jdataview_selectedrowcount(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? static_cast<int32_t>(x->model->selected.size()) : 0;
}

int32_t jdataview_isrowselected(t_object *dv, t_rowref row) noexcept
{
    t_jdataview *x = table_of(dv);
    return x && x->model->selected.count(row) ? 1 : 0;
}

void jdataview_getselectedrows(t_object *dv, t_atom_long *count, t_rowref **rows) noexcept
{
    if (count) *count = 0;
    if (rows) *rows = nullptr;
    t_jdataview *x = table_of(dv);
    if (!x || !count || !rows || x->model->selected.empty()) return;
    auto *out = reinterpret_cast<t_rowref *>(
        sysmem_newptr(static_cast<t_ptr_size>(x->model->selected.size() * sizeof(t_rowref))));
    if (!out) return;
    t_atom_long n = 0;
    for (t_rowref r : x->model->rows)
        if (x->model->selected.count(r)) out[n++] = r;
    *count = n;
    *rows = out;
}

/* Views */

void jdataview_patchervis(t_object *dv, t_object *view, t_object *box) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x || !view || !box || !zgetfn(view, gensym("setcontainedcomponent"))) return;
    try {
        auto component = std::make_unique<DataViewComponent>(dv, view);
        component->setVisible(true);
        jdataview_addview(dv, component.get());
        // The box's component in that view owns it from here; a view without that box
        // answers -1 and the component goes.
        if (object_method(view, gensym("setcontainedcomponent"), box, component.get()) == nullptr)
            component.release();
    } catch (...) {
    }
}

void jdataview_addview(t_object *dv, DataViewComponent *view) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x || !view) return;
    try {
        x->model->views.emplace_back(view);
    } catch (...) {
        return;
    }
    view->rebuild();
}

void jdataview_patcherinvis(t_object *dv, t_object *view) noexcept
{
    t_jdataview *x = table_of(dv);
    if (!x) return;
    each_view(x, [view](DataViewComponent &c) {
        if (c.getPatcherView() == view) c.detach();
    });
    auto &views = x->model->views;
    views.erase(std::remove_if(views.begin(), views.end(),
                               [](auto &v) { return v == nullptr || !v->getPatcherView(); }),
                views.end());
}

int32_t jdataview_containersizechange(t_object *box, double width, double height,
                                      double *out_width, double *out_height, int32_t right,
                                      int32_t bottom) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    double rect[4] = {0, 0, 0, 0};
    if (box && object_attr_getvalueof(box, gensym("patching_rect"), &ac, &av) == ZOL_ERR_NONE &&
        av) {
        for (int32_t i = 0; i < 4 && i < ac; ++i) rect[i] = atom_getfloat(&av[i]);
        sysmem_freeptr(av);
    }
    double w = right ? width - rect[0] : rect[2];
    double h = bottom ? height - rect[1] : rect[3];
    if (out_width) *out_width = w;
    if (out_height) *out_height = h;
    if (box) {
        t_atom size[2];
        atom_setfloat(&size[0], w);
        atom_setfloat(&size[1], h);
        object_attr_setvalueof(box, gensym("patching_size"), 2, size);
    }
    return 1;
}

/* For the components: reading the table. */

int32_t jdataview_getautosizerightcolumn(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? x->autosizerightcolumn : 0;
}

t_symbol *jdataview_getfontname(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? x->fontname : nullptr;
}

double jdataview_getfontsize(t_object *dv) noexcept
{
    t_jdataview *x = table_of(dv);
    return x ? x->fontsize : 0;
}
