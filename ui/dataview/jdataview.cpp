// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view object: its settings, sections, rows, enabled states and colours, and the
   views that show it (columns, sorting and selection have files of their own). Every change
   is told to the views at once (their structure) and their painting is coalesced. Colours are
   attributes so theme colours can be linked to them. Main thread. */
#include "ui/dataview/jdataview_internal.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/DataViewComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

// Holds the state behind a table and passes changes on to the views that draw it. The object keeps
// settings and colours, while its model keeps the sections with their row ids, the disabled rows
// and cells, and the views. Functions that need the table get it from jd::table_of and do nothing,
// or give a neutral answer, when that is null. Many setters store a value and call jd::notify with
// a message name; some redraw requests set the refresh element instead, which sends one notice
// later. A view joins through jdataview_addview, which replays the settings to it, and leaves
// through jdataview_removeview.
const char *const colour_names[jd::COLOUR_COUNT] = {"rowcolor1",     "rowcolor2",
                                                "selectcolor",   "bordercolor",
                                                "headerbgcolor", "headertextcolor",
                                                "headerlinecolor"};

/* Process-wide colours a new table takes, each refreshed from the theme at every
   jdataview_new; a name the theme lacks keeps the one before. */
struct ThemeDefault {
    const char *name;
    double rgba[4];
};
// The order must match the enum below, which is how table_new and jdataview_getdefaulttextcolor
// pick an entry.
ThemeDefault theme_defaults[] = {{"inspector_background", {1, 1, 1, 1}},
                                 {"refbar_stripe2", {0.95, 0.95, 0.95, 1}},
                                 {"zolwindow_posttext", {1, 1, 1, 1}},
                                 {"inspector_selectedrow", {1, 1, 1, 1}}};
enum { THEME_ROW1, THEME_ROW2, THEME_TEXT, THEME_SELECT };


t_class *table_class = nullptr;

// Asks the views to paint again without a notification, for changes that leave the table's
// structure alone.
void repaint(t_jdataview *x)
{
    jd::each_view(x, [](DataViewSink &v) { v.refresh(); });
}

/* A section with no rows yet; null without memory. */
std::unique_ptr<t_jdataview_section> make_section(t_symbol *name, void *data, void *icon,
                                                  bool open, bool header)
{
    t_indexmap *rows = indexmap_new();
    if (!rows) return nullptr;
    return std::unique_ptr<t_jdataview_section>(
        new t_jdataview_section{name, rows, data, icon, open, header});
}

// The row map is freed by hand before the section, because deleting the section does not free it.
// An empty pointer is accepted.
void free_section(std::unique_ptr<t_jdataview_section> &s)
{
    if (s) object_free(s->rows);
    s.reset();
}

// The refresh element's task. Setting the element several times before it runs still gives one
// "cellschanged".
void refresh_all(t_jdataview *x) noexcept
{
    jd::notify(x, "cellschanged");
}

void copy_theme_defaults()
{
    for (ThemeDefault &d : theme_defaults) {
        // The colour is read into a local array and copied on success, so a failed lookup cannot
        // disturb the stored default.
        double on[4];
        if (jcolor_getcolor(gensym(d.name), on, nullptr) == ZOL_ERR_NONE)
            std::copy(on, on + 4, d.rgba);
    }
}

void set_rgba(double *to, const double *from)
{
    std::copy(from, from + 4, to);
}

void *table_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_jdataview *>(object_alloc(table_class));
    if (!x) return nullptr;
    try {
        x->model = new jd::Model();
        // A table starts with one section, open and without a header. jdataview_clear relies on it
        // being there, as it takes the front section without checking for an empty list.
        auto first = make_section(gensym("default"), nullptr, nullptr, true, false);
        if (!first) throw std::bad_alloc();
        x->model->sections.push_back(std::move(first));
        x->refresh = qelem_new(x, as_method(refresh_all));
        if (!x->refresh) throw std::bad_alloc();
    } catch (...) {
        // Freeing the object runs table_free, which copes with a table that has no model or no
        // refresh element yet.
        object_free(x);
        return nullptr;
    }
    x->rowheight = 18;
    x->fontname = gensym("");
    x->fontsize = 14;
    x->columnheaderheight = 22;
    x->drawgrid = 1;
    x->keyfocusable = 1;
    x->usesystemfont = 1;
    x->vscroll = x->hscroll = 1;
    x->headertopline = 1;
    // Taken afresh for each new table, so a table made after a theme change starts with the new
    // colours while existing ones keep theirs.
    copy_theme_defaults();
    set_rgba(x->colours[jd::ROWCOLOR1], theme_defaults[THEME_ROW1].rgba);
    set_rgba(x->colours[jd::ROWCOLOR2], theme_defaults[THEME_ROW2].rgba);
    set_rgba(x->colours[jd::SELECTCOLOR], theme_defaults[THEME_SELECT].rgba);
    return x;
}

void table_free(t_jdataview *x) noexcept
{
    // The refresh element goes first, so its task cannot run on a table whose model is being taken
    // apart.
    if (x->refresh) qelem_free(x->refresh);
    x->refresh = nullptr;
    if (!x->model) return;
    // Every view hears it, not only while a change is open: a view may hold an editor on us.
    if (!x->model->views.empty()) jd::notify(x, "wantfree");
    // Views can outlive the table, so each is unbound here. A view destroyed later then finds no
    // live table in its destructor and does not try to leave a list that is gone.
    jd::each_view(x, [](DataViewSink &v) {
        v.unbindTable();
        v.detach();
    });
    x->model->views.clear();
    for (auto &s : x->model->sections) free_section(s);
    delete x->model;
    x->model = nullptr;
}

// One setter is made for each colour, with its index fixed at compile time, so it knows which row
// of the colour array to write. Fewer than four values leave the remaining components as they
// were.
template <int I>
t_zol_err colour_set(t_jdataview *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; i < 4 && i < ac; ++i) x->colours[I][i] = atom_getfloat(&av[i]);
    repaint(x);  // a linked theme colour changed: paint again, no notification
    return ZOL_ERR_NONE;
}

template <int I>
void add_colour(t_class *c)
{
    // The offset is that of the colour's four doubles within the object: index 2 lies 2 * 4 * 8 =
    // 64 bytes after the start of the colour array. The names, the indices and the array must
    // therefore keep the same order.
    class_addattr(c, attr_offset_array_new(colour_names[I], gensym("float64"), 4, 0, nullptr,
                                           as_method(colour_set<I>), 0,
                                           static_cast<int32_t>(offsetof(t_jdataview, colours) +
                                                                I * 4 * sizeof(double))));
    class_attr_addattr_parse(c, colour_names[I], "paint", gensym("long"), 0, "1");
}

// Turns the sequence 0, 1, 2 and so on into one add_colour call per index, in order, since the
// index must be a compile-time constant.
template <int... I>
void add_colours(t_class *c, std::integer_sequence<int, I...>)
{
    (add_colour<I>(c), ...);
}

void table_showhidden(t_jdataview *x) noexcept
{
    jd::notify(x, "showallcolumns");
}

// Passes a message on to the views under the name given, with its data untouched; a null name is
// ignored.
void table_notifycomponents(t_jdataview *x, t_symbol *name, void *data) noexcept
{
    if (name) jd::notify(x, name->s_name, data);
}

t_atom_long table_getheight(t_jdataview *x) noexcept
{
    return static_cast<t_atom_long>(x->rowheight);
}

// Runs a queued change through the public entry point, so a change sent from another thread gets
// the same treatment as a direct call.
void deferred_change(t_object *dv, t_symbol *name, int16_t ac, t_atom *av) noexcept
{
    jdataview_dispatchchange(dv, name, ac, av);
}

/* On the main thread at once; from another, once the main queue runs. A call still queued
   when the table is freed goes with it: the table owns it. */
void send_change(t_jdataview *x, const char *name, t_atom_long column, t_atom_long row,
                 void *section)
{
    // The order column, row, section is the one jdataview_dispatchchange reads back, so the two
    // must change together.
    t_atom av[3];
    atom_setlong(&av[0], column);
    atom_setlong(&av[1], row);
    atom_setobj(&av[2], section);
    defer(x, as_method(deferred_change), gensym(name), 3, av);
}

}  // namespace

void jdataview_initclass(void) noexcept
{
    if (table_class) return;
    indexmap_initclass();
    t_class *c = class_new("jdataview", as_method(table_new), as_method(table_free),
                           sizeof(t_jdataview), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(table_showhidden), "showhidden", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(table_notifycomponents), "notifycomponents", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(table_getheight), "getheight", ZOL_ARG_CANT, 0);
    add_colours(c, std::make_integer_sequence<int, jd::COLOUR_COUNT>());
    gensym("haspaintoverchildren");
    gensym("performpaintoverchildren");
    // The pointer is stored only when registration succeeds; it is what stops a second call from
    // building the class again.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) table_class = c;
}

t_object *jdataview_new(void) noexcept
{
    // Registers the class on first use, so a client need not do so beforehand.
    jdataview_initclass();
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jdataview"), 0,
                                                    nullptr));
}

void jdataview_setclient(t_object *dv, t_object *client) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) x->client = client;
}

t_object *jdataview_getclient(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->client : nullptr;
}

/* Settings that tell the views, every time, changed or not. */

void jdataview_setheight(t_object *dv, int32_t height) noexcept
{
    // A height of zero or less is ignored, and the views are not told.
    if (t_jdataview *x = jd::table_of(dv); x && height > 0) {
        x->rowheight = height;
        jd::notify(x, "rowheightchanged");
    }
}

int32_t jdataview_getheight(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? static_cast<int32_t>(x->rowheight) : 0;
}

void jdataview_setfontname(t_object *dv, t_symbol *name) noexcept
{
    if (t_jdataview *x = jd::table_of(dv); x && name) {
        x->fontname = name;
        jd::notify(x, "fontnamechanged");
    }
}

void jdataview_setfontsize(t_object *dv, double size) noexcept
{
    if (t_jdataview *x = jd::table_of(dv); x && size > 0) {
        x->fontsize = size;
        jd::notify(x, "fontsizechanged");
    }
}

void jdataview_setcolumnheaderheight(t_object *dv, double height) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) {
        x->columnheaderheight = height;
        jd::notify(x, "columnheaderheightchanged");
    }
}

double jdataview_getcolumnheaderheight(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->columnheaderheight : 0;
}

namespace {

// Shared by the public colour setters. Unlike colour_set, which repaints, it sends a named
// notification, so the views can react to the kind of colour that changed.
void set_colour(t_object *dv, int which, const t_jrgba *colour, const char *notification)
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !colour) return;
    const double rgba[4] = {colour->red, colour->green, colour->blue, colour->alpha};
    set_rgba(x->colours[which], rgba);
    // Records that a border colour was given explicitly; a change through the colour attribute
    // does not pass here and leaves the mark alone.
    if (which == jd::BORDERCOLOR) x->bordercolorset = 1;
    jd::notify(x, notification);
}

// Stores exactly 0 or 1 whatever nonzero value came in, so the getters give back 1 for 5. Without
// a notification name the change is silent.
template <class F>
void set_flag(t_object *dv, F field, int32_t on, const char *notification = nullptr)
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    x->*field = on ? 1 : 0;
    if (notification) jd::notify(x, notification);
}

int32_t get_flag(t_object *dv, char t_jdataview::*field)
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->*field : 0;
}

}  // namespace

void jdataview_setrowcolor1(t_object *dv, const t_jrgba *c) noexcept
{
    set_colour(dv, jd::ROWCOLOR1, c, "rowcolorchanged");
}

void jdataview_setrowcolor2(t_object *dv, const t_jrgba *c) noexcept
{
    set_colour(dv, jd::ROWCOLOR2, c, "rowcolorchanged");
}

void jdataview_setselectcolor(t_object *dv, const t_jrgba *c) noexcept
{
    set_colour(dv, jd::SELECTCOLOR, c, "rowcolorchanged");
}

void jdataview_setbordercolor(t_object *dv, const t_jrgba *c) noexcept
{
    set_colour(dv, jd::BORDERCOLOR, c, "borderchanged");
}

void jdataview_setborderthickness(t_object *dv, int32_t thickness) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) {
        x->borderthickness = thickness;
        jd::notify(x, "borderchanged");
    }
}

void jdataview_setkeyfocusable(t_object *dv, int32_t on) noexcept
{
    set_flag(dv, &t_jdataview::keyfocusable, on, "keyfocuschanged");
}

void jdataview_setcanpaste(t_object *dv, int32_t on) noexcept
{
    set_flag(dv, &t_jdataview::canpaste, on, "canpastechanged");
}

void jdataview_setcancopy(t_object *dv, int32_t on) noexcept
{
    set_flag(dv, &t_jdataview::cancopy, on, "cancopychanged");
}

void jdataview_setcanselect(t_object *dv, int32_t on) noexcept
{
    set_flag(dv, &t_jdataview::canselect, on, "canselectchanged");
}

int32_t jdataview_getcanpaste(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::canpaste); }
int32_t jdataview_getcancopy(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::cancopy); }
int32_t jdataview_getcanselect(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::canselect); }
int32_t jdataview_getkeyfocusable(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::keyfocusable); }

/* Plain settings: stored, nobody told. */

void jdataview_setautosizeright(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::autosizeright, on); }
void jdataview_setautosizebottom(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::autosizebottom, on); }
void jdataview_setautosizerightcolumn(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::autosizerightcolumn, on); }
void jdataview_setdragenabled(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::dragenabled, on); }
void jdataview_setusegradient(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::usegradient, on); }
void jdataview_setusesystemfont(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::usesystemfont, on); }
void jdataview_setusecharheightfont(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::usecharheightfont, on); }
void jdataview_setchanging(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::changing, on); }
int32_t jdataview_getautosizeright(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::autosizeright); }
int32_t jdataview_getautosizebottom(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::autosizebottom); }
int32_t jdataview_getdragenabled(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::dragenabled); }
int32_t jdataview_getusegradient(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::usegradient); }
int32_t jdataview_getusesystemfont(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::usesystemfont); }
int32_t jdataview_getusecharheightfont(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::usecharheightfont); }
int32_t jdataview_getchanging(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::changing); }
int32_t jdataview_getdrawgrid(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::drawgrid); }
int32_t jdataview_getcustomselectcolor(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::customselectcolor); }

/* These two keep the low byte as given. */
void jdataview_setdrawgrid(t_object *dv, int32_t on) noexcept
{
    // The cast drops the higher bits: 2 is kept as 2, while 256 has a zero low byte and turns the
    // grid off.
    if (t_jdataview *x = jd::table_of(dv)) x->drawgrid = static_cast<char>(on);
}

void jdataview_setcustomselectcolor(t_object *dv, int32_t on) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) x->customselectcolor = static_cast<char>(on);
}

void jdataview_setcolumnheadercluemsg(t_object *dv, t_symbol *message) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) x->columnheadercluemsg = message;
}

/* Plain stores the client sets while it builds its table, before any view is shown. */

void jdataview_setrowdividers(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::rowdividers, on); }
void jdataview_setflatsectionheaders(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::flatsectionheaders, on); }
void jdataview_setsectionheaderlines(t_object *dv, int32_t top, int32_t bottom) noexcept
{
    set_flag(dv, &t_jdataview::headertopline, top);
    set_flag(dv, &t_jdataview::headerbottomline, bottom);
}
void jdataview_setheaderclues(t_object *dv, int32_t on) noexcept { set_flag(dv, &t_jdataview::headerclues, on); }
int32_t jdataview_getrowdividers(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::rowdividers); }
int32_t jdataview_getflatsectionheaders(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::flatsectionheaders); }
// Either pointer may be null when the caller wants just the other value. Both read as 0 when there
// is no table.
void jdataview_getsectionheaderlines(t_object *dv, int32_t *top, int32_t *bottom) noexcept
{
    if (top) *top = get_flag(dv, &t_jdataview::headertopline);
    if (bottom) *bottom = get_flag(dv, &t_jdataview::headerbottomline);
}
int32_t jdataview_getheaderclues(t_object *dv) noexcept { return get_flag(dv, &t_jdataview::headerclues); }

void jdataview_setcellinset(t_object *dv, int32_t inset) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) x->cellinset = inset;
}

// One inset is stored and reported for both edges, so top and bottom come out equal.
void jdataview_getcellinset(t_object *dv, int32_t *top, int32_t *bottom) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (top) *top = x ? x->cellinset : 0;
    if (bottom) *bottom = x ? x->cellinset : 0;
}

void jdataview_setstyleobject(t_object *dv, t_object *styles) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) x->model->styleObject = styles;
}

t_object *jdataview_getstyleobject(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->model->styleObject : nullptr;
}

void jdataview_setsearchcolumn(t_object *dv, t_jcolumn *column) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) x->model->searchColumn = column;
}

t_jcolumn *jdataview_getsearchcolumn(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->model->searchColumn : nullptr;
}

void jdataview_setvaluecolumn(t_object *dv, t_jcolumn *column) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) x->model->valueColumn = column;
}

t_jcolumn *jdataview_getvaluecolumn(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->model->valueColumn : nullptr;
}

t_zol_err jdataview_setscrollvisible(t_object *dv, int32_t vertical, int32_t horizontal) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return ZOL_ERR_NONE;
    x->vscroll = vertical ? 1 : 0;
    x->hscroll = horizontal ? 1 : 0;
    // Remembers that the choice was made, so jdataview_addview can give it to views that join
    // later. Until then a new view keeps its own scroll bar setting.
    x->scrollset = 1;
    jd::each_view(x, [x](DataViewSink &v) { v.setScrollBarsShown(x->vscroll, x->hscroll); });
    return ZOL_ERR_NONE;
}

void jdataview_getscrollvisible(t_object *dv, int32_t *vertical, int32_t *horizontal) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (vertical) *vertical = x ? x->vscroll : 0;
    if (horizontal) *horizontal = x ? x->hscroll : 0;
}

// Finds the colour by comparing symbols with the attribute names in index order. An unknown name,
// or no table, gives opaque black.
t_jrgba jdataview_getcolor(t_object *dv, t_symbol *attribute) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    for (int i = 0; x && i < jd::COLOUR_COUNT; ++i) {
        if (attribute == gensym(colour_names[i]))
            return t_jrgba{x->colours[i][0], x->colours[i][1], x->colours[i][2],
                           x->colours[i][3]};
    }
    return t_jrgba{0, 0, 0, 1};
}

t_jrgba jdataview_getdefaulttextcolor(void) noexcept
{
    // Brings the shared defaults up to date first, so the answer follows the current theme even
    // when no table has been made since it changed.
    copy_theme_defaults();
    const double *c = theme_defaults[THEME_TEXT].rgba;
    return t_jrgba{c[0], c[1], c[2], c[3]};
}

/* Changes of rows and cells */

void jdataview_dispatchchange(t_object *dv, t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !name) return;
    // Column and row start at -1, so an argument left out counts as "no particular one". The
    // section is taken only from an atom that really holds an object.
    t_jdataview_cell cell{-1, -1, nullptr, 0};
    if (ac > 0) cell.column = static_cast<int32_t>(atom_getlong(&av[0]));
    if (ac > 1) cell.row = static_cast<int32_t>(atom_getlong(&av[1]));
    if (ac > 2 && atom_gettype(&av[2]) == ZOL_ARG_OBJ) cell.section = atom_getobj(&av[2]);
    // A change that names no particular row or column is widened to the whole table. For example
    // "rowchanged" with row -1 becomes "cellschanged", while "rowchanged" with row 3 and column -1
    // keeps its name and carries the cell.
    const bool all = (name == gensym("rowchanged") && cell.row == -1) ||
                     (name == gensym("columnchanged") && cell.column == -1) ||
                     (name == gensym("1cellchanged") && (cell.row == -1 || cell.column == -1));
    if (all) jd::notify(x, "cellschanged");
    else jd::notify(x, name->s_name, &cell);
}

/* Sections */

t_jdataview_section *jdataview_newsection(t_object *dv, const char *name, void *data,
                                          void *icon, char open, char headervisible) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return nullptr;
    try {
        auto made = make_section(gensym(name ? name : ""), data, icon, open != 0,
                                 headervisible != 0);
        if (!made) return nullptr;
        // The list holds pointers to sections, so the address returned stays good when later
        // sections make the list grow. It ends when jdataview_clear removes the section or the
        // table is freed. The views are not told of the new section here.
        x->model->sections.push_back(std::move(made));
        return x->model->sections.back().get();
    } catch (...) {
        return nullptr;
    }
}

int32_t jdataview_numsections(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? static_cast<int32_t>(x->model->sections.size()) : 0;
}

t_jdataview_section *jdataview_getnthsection(t_object *dv, int32_t n) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // A position outside 0 to the count less one gives null, so a caller can step through the
    // sections until null.
    if (!x || n < 0 || n >= jdataview_numsections(dv)) return nullptr;
    return x->model->sections[static_cast<size_t>(n)].get();
}

t_symbol *jdataview_section_getname(t_object *, t_jdataview_section *s) noexcept
{
    return s ? s->name : nullptr;
}

void *jdataview_section_geticon(t_object *, t_jdataview_section *s) noexcept
{
    return s ? s->icon : nullptr;
}

void *jdataview_section_getdata(t_object *, t_jdataview_section *s) noexcept
{
    return s ? s->data : nullptr;
}

int32_t jdataview_section_isopen(t_object *, t_jdataview_section *s) noexcept
{
    return s && s->open ? 1 : 0;
}

int32_t jdataview_section_headervisible(t_object *, t_jdataview_section *s) noexcept
{
    return s && s->headerVisible ? 1 : 0;
}

void jdataview_section_setheadervisible(t_object *, t_jdataview_section *s, int32_t on) noexcept
{
    if (s) s->headerVisible = on != 0;
}

int32_t jdataview_section_getnumrows(t_object *, t_jdataview_section *s) noexcept
{
    return s ? indexmap_getcount(s->rows) : 0;
}

t_rowref jdataview_section_getrowid(t_object *, t_jdataview_section *s, int32_t position) noexcept
{
    return s ? indexmap_getid(s->rows, position) : nullptr;
}

/* Each view's selection is taken before the change and rebuilt after it from the rows still
   shown: a closed section's rows leave it, and opening the section again brings none back. */
void jdataview_section_setopen(t_object *dv, t_jdataview_section *s, int32_t open) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // Asking for the state the section already has ends here, so the views are not told and no
    // selection is rebuilt.
    if (!x || !s || !jd::holds_section(x, s) || s->open == (open != 0)) return;
    std::vector<std::pair<DataViewSink *, std::set<t_rowref>>> before;
    // Taken before the notice, because a view may drop or change its selection while it handles
    // "numrowschanged".
    for (DataViewSink *v : x->model->views) before.emplace_back(v, v->selection());
    s->open = open != 0;
    jd::notify(x, "numrowschanged");
    for (auto &[view, rows] : before) {
        auto &now = x->model->views;
        // The notice may have removed a view, so its pointer is looked up in the current list
        // before it is used. A view that had nothing selected is left alone.
        if (rows.empty() || std::find(now.begin(), now.end(), view) == now.end()) continue;
        std::set<t_rowref> shown;
        int32_t index = 0;
        // A row stays selected if it is still in some section and that section is open, so closing
        // one section keeps the selected rows of the others.
        for (t_rowref r : rows)
            if (t_jdataview_section *in = jd::section_of(x, r, &index); in && in->open)
                shown.insert(r);
        view->setSelection(std::move(shown));
    }
}

// Reads one char per section, in section order; the array must be at least as long as the number
// of sections. Each section that really changes sends its own notice.
void jdataview_setsectionopenness(t_object *dv, const char *open) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !open) return;
    // Copied first: a view told of a change may add sections.
    std::vector<t_jdataview_section *> each;
    for (auto &s : x->model->sections) each.push_back(s.get());
    for (size_t i = 0; i < each.size(); ++i) jdataview_section_setopen(dv, each[i], open[i]);
}

void jdataview_getsectionopenness(t_object *dv, char **open) noexcept
{
    if (!open) return;
    *open = nullptr;
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    // The block has one byte more than there are sections, so its size is not zero even for an
    // empty list. The caller gets a new block holding 1 for open and 0 for closed, or null without
    // memory.
    const size_t n = x->model->sections.size();
    *open = static_cast<char *>(sysmem_newptrclear(static_cast<t_ptr_size>(n + 1)));
    for (size_t i = 0; *open && i < n; ++i) (*open)[i] = x->model->sections[i]->open ? 1 : 0;
}

/* Rows: each row id once in the whole table, never null */

void jdataview_addrowtosection(t_object *dv, t_jdataview_section *s, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !row || !s || !jd::holds_section(x, s)) return;
    int32_t index = 0;
    // The whole table is searched, not just this section, which keeps a row id unique across
    // sections. A repeated row is dropped without telling the views.
    if (jd::section_of(x, row, &index)) return;
    if (indexmap_append(s->rows, row) != ZOL_ERR_NONE) return;
    jd::notify(x, "numrowschanged");
}

void jdataview_addrow(t_object *dv, t_rowref row) noexcept
{
    if (t_jdataview *x = jd::table_of(dv))
        jdataview_addrowtosection(dv, jd::default_section(x), row);
}

/* Rows in the order given, ahead of the row at the position (past the end: after the last). */
namespace {

void put_rows(t_jdataview *x, t_jdataview_section *s, int32_t position, int32_t n,
              const t_rowref *rows)
{
    if (!x || !s || !jd::holds_section(x, s) || n <= 0 || !rows) return;
    // A negative position stands for the end, and one past the end is brought back to it. With
    // rows A B C, position 1 and new rows X Y, X goes in at 1 and Y at 2, giving A X Y B C.
    int32_t at = std::clamp(position < 0 ? indexmap_getcount(s->rows) : position, 0,
                            indexmap_getcount(s->rows));
    int32_t index = 0;
    // The place moves on only after a successful insert, so a null or repeated row leaves no gap.
    // A row listed twice in one call goes in once, because the second search finds the first.
    for (int32_t i = 0; i < n; ++i)
        if (rows[i] && !jd::section_of(x, rows[i], &index) &&
            indexmap_insert(s->rows, at, rows[i]) == ZOL_ERR_NONE)
            ++at;
    // Sent once for the whole batch, even if none of its rows could be added.
    jd::notify(x, "numrowschanged");
}

}  // namespace

void jdataview_addrowstosection(t_object *dv, t_jdataview_section *s, int32_t n,
                                t_rowref *rows) noexcept
{
    put_rows(jd::table_of(dv), s, -1, n, rows);
}

void jdataview_addrows(t_object *dv, int32_t n, t_rowref *rows) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) put_rows(x, jd::default_section(x), -1, n, rows);
}

void jdataview_insertrowinsection(t_object *dv, t_jdataview_section *s, int32_t position,
                                  t_rowref row) noexcept
{
    // Raised to zero because put_rows reads a negative position as the end; here it means the
    // front.
    put_rows(jd::table_of(dv), s, std::max(position, 0), 1, &row);
}

void jdataview_insertrow(t_object *dv, int32_t position, t_rowref row) noexcept
{
    if (t_jdataview *x = jd::table_of(dv))
        put_rows(x, jd::default_section(x), std::max(position, 0), 1, &row);
}

/* A row of no section, or another section than the one named, changes nothing; the views are
   told all the same. */
void jdataview_deleterowfromsection(t_object *dv, t_jdataview_section *s, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !s || !jd::holds_section(x, s)) return;
    if (indexmap_remove(s->rows, row) == ZOL_ERR_NONE) {
        // The selection and the disabled mark are cleared before the views hear of the change, so
        // they do not meet a selected row that has gone.
        jd::forget_selected(x, &row, 1);
        x->model->disabledRows.erase(row);
    }
    jd::notify(x, "numrowschanged");
}

void jdataview_deleterow(t_object *dv, t_rowref row) noexcept
{
    if (t_jdataview *x = jd::table_of(dv))
        jdataview_deleterowfromsection(dv, jd::default_section(x), row);
}

/* One batch: the rows that stay keep their order. */
void jdataview_deleterowsfromsection(t_object *dv, t_jdataview_section *s, int32_t n,
                                     t_rowref *rows) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !s || !jd::holds_section(x, s)) return;
    int32_t index = 0;
    std::vector<t_rowref> gone;
    for (int32_t i = 0; rows && i < n; ++i) {
        // Sorted out while the rows are still in place, since section_of can no longer find them
        // once removed. A row of another section keeps its selection and its disabled mark.
        if (jd::section_of(x, rows[i], &index) != s) continue;
        gone.push_back(rows[i]);
        x->model->disabledRows.erase(rows[i]);
    }
    jd::forget_selected(x, gone.data(), static_cast<int32_t>(gone.size()));
    if (rows && n > 0) indexmap_removemany(s->rows, n, rows);
    jd::notify(x, "numrowschanged");
}

void jdataview_deleterows(t_object *dv, int32_t n, t_rowref *rows) noexcept
{
    if (t_jdataview *x = jd::table_of(dv))
        jdataview_deleterowsfromsection(dv, jd::default_section(x), n, rows);
}

namespace {

/* A new null-terminated block of the sections' rows in order, its count in *count; null
   without memory. */
t_rowref *rows_of(t_jdataview_section *const *sections, size_t n, int32_t *count)
{
    int32_t total = 0;
    for (size_t i = 0; i < n; ++i) total += indexmap_getcount(sections[i]->rows);
    // One extra zeroed entry ends the block with null. That works as an end mark because a row id
    // is never null.
    auto *out = reinterpret_cast<t_rowref *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(total + 1) * sizeof(t_rowref)));
    if (!out) return nullptr;
    int32_t k = 0;
    for (size_t i = 0; i < n; ++i)
        for (int32_t p = 0; p < indexmap_getcount(sections[i]->rows); ++p)
            out[k++] = indexmap_getid(sections[i]->rows, p);
    if (count) *count = total;
    return out;
}

}  // namespace

// Gives the section's rows in stored order in a new block, which the caller releases with
// sysmem_freeptr. The count is zeroed first, so it is right on the early returns too.
t_rowref *DataViewSink::getAllRowIds(t_jdataview_section *s, int32_t *count) const
{
    if (count) *count = 0;
    t_jdataview *x = jd::table_of(liveTable());
    if (!x || !s || !jd::holds_section(x, s)) return nullptr;
    return rows_of(&s, 1, count);
}

/* The rows as the table's first view shows them: null while it has none. */
t_rowref *jdataview_section_getallrows(t_object *dv, t_jdataview_section *s,
                                       int32_t *count) noexcept
{
    if (count) *count = 0;
    t_jdataview *x = jd::table_of(dv);
    DataViewSink *view = x ? jd::first_view(x) : nullptr;
    return view ? view->getAllRowIds(s, count) : nullptr;
}

t_rowref *jdataview_getallrows(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    DataViewSink *view = x ? jd::first_view(x) : nullptr;
    if (!view) return nullptr;
    try {
        std::vector<t_rowref> all;
        // The sections' blocks are joined in section order into one list, and each is freed after
        // copying. If one cannot be had, the answer is null and not a partial list.
        for (auto &s : x->model->sections) {
            int32_t count = 0;
            t_rowref *rows = view->getAllRowIds(s.get(), &count);
            if (!rows) return nullptr;
            all.insert(all.end(), rows, rows + count);
            sysmem_freeptr(rows);
        }
        // No count is handed back, so the caller walks to the null entry at the end. A table with
        // a view but no rows gives a block holding just that entry.
        auto *out = reinterpret_cast<t_rowref *>(sysmem_newptrclear(
            static_cast<t_ptr_size>((all.size() + 1) * sizeof(t_rowref))));
        if (out) std::copy(all.begin(), all.end(), out);
        return out;
    } catch (...) {
        return nullptr;
    }
}

void jdataview_clear(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    auto &sections = x->model->sections;
    // The first section stays, emptied, so a pointer to it remains good. The other sections are
    // freed, and pointers a client kept to them must not be used afterwards.
    indexmap_clear(sections.front()->rows);
    // Their row maps must be freed before the resize, which by itself would delete just the
    // sections.
    for (size_t i = 1; i < sections.size(); ++i) free_section(sections[i]);
    sections.resize(1);
    for (DataViewSink *v : x->model->views)
        if (!v->selection().empty()) v->setSelection({});
    x->model->disabledRows.clear();
    x->model->disabledCells.clear();
    jd::notify(x, "numrowschanged");
}

// The number returned is the row's position within its own section, with that section passed back.
// It is not the position in the whole table that jdataview_getnthrow takes. A row that is not
// found gives -1 and a null section.
int32_t jdataview_row2id(t_object *dv, t_rowref row, t_jdataview_section **section) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (section) *section = nullptr;
    if (!x) return -1;
    int32_t index = 0;
    t_jdataview_section *s = jd::section_of(x, row, &index);
    if (section) *section = s;
    return s ? index : -1;
}

int32_t jdataview_getnumrows(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    int32_t n = 0;
    if (x)
        for (auto &s : x->model->sections) n += indexmap_getcount(s->rows);
    return n;
}

t_rowref jdataview_getnthrow(t_object *dv, int32_t index) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || index < 0) return nullptr;
    // Each section passed takes its row count off the index. With sections of 3 and 2 rows, index
    // 4 becomes 1 in the second section, which is its last row; index 5 runs past the end and
    // gives null.
    for (auto &s : x->model->sections) {
        const int32_t count = indexmap_getcount(s->rows);
        if (index < count) return indexmap_getid(s->rows, index);
        index -= count;
    }
    return nullptr;
}

void jdataview_enablerow(t_object *dv, t_rowref row, int32_t enabled) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    int32_t index = -1;
    t_jdataview_section *s = x ? jd::section_of(x, row, &index) : nullptr;
    if (!s) return;  // a row of no section: another row must not be told
    try {
        if (enabled) x->model->disabledRows.erase(row);
        else x->model->disabledRows.insert(row);
    } catch (...) {
    }
    // The cell carries the row's place in its section, -1 for the column because the whole row is
    // meant, and the new state as its value.
    t_jdataview_cell cell{index, -1, s, enabled ? 1 : 0};
    jd::notify(x, "rowenabled", &cell);
    jd::notify(x, "rowchanged", &cell);
}

int32_t jdataview_isrowenabled(t_object *dv, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // The model lists just the disabled rows, so a row is enabled until told otherwise, and a row
    // the table does not hold also answers 1. Without a table the answer is 0.
    return x && !x->model->disabledRows.count(row) ? 1 : 0;
}

void jdataview_enablecell(t_object *dv, t_symbol *column, t_rowref row, int32_t enabled) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    t_jcolumn *c = jdataview_getnamedcolumn(dv, column);
    int32_t index = -1;
    t_jdataview_section *s = x && c ? jd::section_of(x, row, &index) : nullptr;
    if (!s) return;
    try {
        // A cell is keyed by column name and row id, not by position, so the mark stays with it
        // when rows are inserted or removed around it. It is kept apart from the row's own state.
        if (enabled) x->model->disabledCells.erase({column, row});
        else x->model->disabledCells.insert({column, row});
    } catch (...) {
    }
    t_jdataview_cell cell{index, static_cast<int32_t>(c->id), s, enabled ? 1 : 0};
    jd::notify(x, "cellenabled", &cell);
    jd::notify(x, "cellschanged");
}

int32_t jdataview_iscellenabled(t_object *dv, t_symbol *column, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // This looks at the cell's own mark alone: a cell in a disabled row still answers 1 unless it
    // was disabled itself.
    return x && !x->model->disabledCells.count({column, row}) ? 1 : 0;
}

void jdataview_numrowschanged(t_object *dv) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) jd::notify(x, "numrowschanged");
}

/* A null row sets the refresh element: every cell once, on the main thread. */
void jdataview_redrawrow(t_object *dv, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    if (!row) {
        qelem_set(x->refresh);
        return;
    }
    int32_t index = -1;
    t_jdataview_section *s = jd::section_of(x, row, &index);
    if (!s) return;
    // Column -1 stands for the whole row. The row is sent as its position within the section, so
    // the section must go along with it.
    send_change(x, "rowchanged", -1, index, s);
}

void jdataview_redrawcolumn(t_object *dv, t_symbol *column) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    if (!column || !*column->s_name) {
        qelem_set(x->refresh);
        return;
    }
    t_jcolumn *c = jdataview_getnamedcolumn(dv, column);
    // An unknown column is sent as -1, which jdataview_dispatchchange turns into "cellschanged":
    // the whole table is redrawn and the request is not lost.
    send_change(x, "columnchanged", c ? c->id : -1, -1, jd::default_section(x));
}

/* A named column's cell of a row in a closed section, or of no section, is not shown: nothing
   to draw. Any other cell redraws every cell once, from the main queue. */
void jdataview_redrawcell(t_object *dv, t_symbol *column, t_rowref row) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return;
    int32_t index = 0;
    t_jdataview_section *s = row ? jd::section_of(x, row, &index) : nullptr;
    if (column && *column->s_name && row && (!s || !s->open)) return;
    qelem_set(x->refresh);
}

void jdataview_redraw(t_object *dv) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) jd::notify(x, "cellschanged");
}

/* Views */

void jdataview_patchervis(t_object *dv, t_object *view, t_object *box) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    // A view that does not understand "setcontainedcomponent" could not take the component, so
    // none is made for it.
    if (!x || !view || !box || !zgetfn(view, gensym("setcontainedcomponent"))) return;
    try {
        auto component = std::make_unique<DataViewComponent>(dv, view);
        component->setVisible(true);
        // Joined before it is handed over. If the view refuses it, the unique pointer destroys the
        // component, and the DataViewSink destructor takes it out of the list again.
        jdataview_addview(dv, component.get());
        // The box's component in that view owns it from here; a view without that box
        // answers -1 and the component goes.
        if (object_method(view, gensym("setcontainedcomponent"), box, component.get()) == nullptr)
            component.release();
    } catch (...) {
    }
}

void jdataview_addview(t_object *dv, DataViewSink *view) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !view) return;
    auto &views = x->model->views;
    // A view already in the list is neither added nor sent the settings a second time, so it hears
    // each later change once.
    if (std::find(views.begin(), views.end(), view) != views.end()) return;
    try {
        views.push_back(view);
    } catch (...) {
        return;
    }
    // Binding comes before the notifications below, so the view can reach the table while it
    // handles them.
    view->bindTable(dv, x->model->life);
    if (x->usecharheightfont) view->handleNotification(dv, gensym("usecharheight"), nullptr);
    // Brings a new view up to date with settings made before it joined; it has missed the notices
    // sent at the time.
    for (const char *name : {"rowheightchanged", "fontnamechanged", "fontsizechanged",
                             "canselectchanged", "update", "keyfocuschanged", "borderchanged"})
        view->handleNotification(dv, gensym(name), nullptr);
    if (x->scrollset) view->setScrollBarsShown(x->vscroll, x->hscroll);
    if (t_jcolumn *c = x->model->pendingSort) {
        // Cleared before the view is told, so anything done while it sorts does not find the same
        // request still waiting.
        x->model->pendingSort = nullptr;  // the first view takes it, no other
        view->handleNotification(dv, gensym("sortcolumn"), c);
    }
}

void jdataview_removeview(t_object *dv, DataViewSink *view) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x || !view) return;
    auto &views = x->model->views;
    // Taking out a view that is not in the list changes nothing there. Unbinding follows the
    // removal, so the destructor of a view removed earlier has no table left to leave.
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
    view->unbindTable();
}

int32_t jdataview_getnumviews(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? static_cast<int32_t>(x->model->views.size()) : 0;
}

// With a null patcher view the first view in the list is the answer, which the callers below must
// allow for.
DataViewSink *jdataview_getview(t_object *dv, t_object *patcherview) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    if (!x) return nullptr;
    for (DataViewSink *v : x->model->views)
        if (!patcherview || v->getPatcherView() == patcherview) return v;
    return nullptr;
}

void jdataview_patcherinvis(t_object *dv, t_object *view) noexcept
{
    DataViewSink *v = jdataview_getview(dv, view);
    // The view argument is tested as well as the result, because a null one would match the first
    // view and remove it by mistake.
    if (!v || !view) return;
    jdataview_removeview(dv, v);
    // The pointer is kept from the lookup, since after the removal the table can no longer find
    // this view.
    v->detach();
}

void jdataview_obscuring(t_object *dv, t_object *view) noexcept
{
    if (DataViewSink *v = jdataview_getview(dv, view)) v->endModalEditing();
}

void jdataview_repaintforview(t_object *dv, t_object *view) noexcept
{
    if (DataViewSink *v = jdataview_getview(dv, view)) v->refresh();
}

int32_t jdataview_containersizechange(t_object *box, double width, double height,
                                      double *out_width, double *out_height, int32_t right,
                                      int32_t bottom) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The rectangle is left, top, width and height, and stays all zero when the box is null or its
    // attribute cannot be read.
    double rect[4] = {0, 0, 0, 0};
    if (box && object_attr_getvalueof(box, gensym("patching_rect"), &ac, &av) == ZOL_ERR_NONE &&
        av) {
        for (int32_t i = 0; i < 4 && i < ac; ++i) rect[i] = atom_getfloat(&av[i]);
        sysmem_freeptr(av);
    }
    // On a side that follows the container, the size runs from the box's own edge to the
    // container's. With a rectangle of 20 30 100 80 in a 500 by 300 container, right on and bottom
    // off, the width becomes 480 and the height stays 80.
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
    t_jdataview *x = jd::table_of(dv);
    return x ? x->autosizerightcolumn : 0;
}

t_symbol *jdataview_getfontname(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->fontname : nullptr;
}

double jdataview_getfontsize(t_object *dv) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    return x ? x->fontsize : 0;
}

DataViewSink::~DataViewSink()
{
    // Covers a view destroyed while still in the list, which would otherwise leave a dead pointer
    // there. When the table went first it has already unbound the view, and nothing is done.
    if (t_object *dv = liveTable()) jdataview_removeview(dv, this);
}
