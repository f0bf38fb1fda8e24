// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector box's class: its record and attributes, creation (table view, columns, rows),
   the messages the table view and the owners send, and freeing. The rows live in the rows
   table, which owns them; a row is a row id of the table view only while some section holds
   it, so every row leaves its section before it is freed. Views and categories are in
   inspector_views.cpp, edits and notifications in inspector_edits.cpp. Main thread. */
#include "ui/inspector/inspector.h"

#include <cstddef>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/inspectorstate.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Defines the "inspector" box class and runs the life of each box, which is a table view whose
// rows each stand for one attribute of the inspected objects. Creation reads the "inspectees"
// attribute into an object list, builds the view and its columns, then fills the rows table from
// the attribute names of that list. The view calls back through messages named in the column
// setup, and most handlers forward to the edit, view and row functions declared elsewhere. The row
// state embedded in the box is shared by the rows, the view and these handlers. Setting
// "inspectees" again tears down rows before lists and rebuilds both over the same view.
constexpr int32_t box_class_flags = 0x142000;
constexpr int32_t box_new_flags = 0x147;
// Height of the column header when shown. There is no separate visibility switch: hiding it means
// setting the height to 0, here and in inspector_setheadervisible alike.
constexpr double header_height = 24;

// Null until inspector_initclass has registered the class. inspector_new allocates from it and
// inspector_check compares against it.
t_class *inspector_class = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Leaves *out as it was when the theme has no such colour, so a caller must use the result only on
// true, as make_dataview does.
bool have_theme_colour(const char *name, t_jrgba *out)
{
    double c[4] = {0, 0, 0, 0};
    if (jcolor_getcolor(sym(name), c, nullptr) != ZOL_ERR_NONE) return false;
    *out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Null both when there is no view yet and when the view has no column of that name, so callers
// test the result before touching the column.
t_jcolumn *column_named(t_inspector *x, const char *name)
{
    return x->rowstate.dataview ? jdataview_getnamedcolumn(x->rowstate.dataview, sym(name))
                                : nullptr;
}

/* Rows */

void add_rows(t_inspector *x, t_objectlist *list, int32_t held, bool shared)
{
    int32_t count = 0;
    t_symbol **names = nullptr;
    if (shared) objectlist_sharedattrnames(list, &count, &names);
    else objectlist_commonattrnames(list, &count, &names);
    for (int32_t i = 0; i < count; ++i) attreditor_new(&x->rowstate, list, names[i], 1, held);
    sysmem_freeptr(names);
}

// An inspected box that holds an object made apart from it lists that object's rows too.
bool lists_held_objects(t_objectlist *inspectees)
{
    t_object *first = objectlist_first(inspectees);
    // A class registered among the boxes whose objects are no boxes has nothing to hold.
    if (!first || !(class_getflags(object_class(first)) & ZOL_CLASS_FLAG_BOX) || !jbox_is(first))
        return false;
    return !reinterpret_cast<t_jbox *>(first)->b_ownhelp;
}

// Fills the rows table for the current inspectees and, where they hold other objects, for those
// too. It expects an empty table and x->held null, which set_inspectees ensures with droprows and
// droplists before calling it again. With no inspectees it does nothing.
void inspector_buildrows(t_inspector *x)
{
    t_objectlist *inspectees = x->rowstate.inspectees;
    if (!inspectees) return;
    t_objectlist *held = nullptr;
    if (lists_held_objects(inspectees)) {
        held = objectlist_held(inspectees);
        // When the held list is the same as the inspectees there is nothing apart to show, and
        // keeping it would list the same objects twice.
        if (held && objectlist_equals(held, inspectees)) {
            object_free(held);
            held = nullptr;
        }
        if (held) add_rows(x, held, 1, true);
    }
    // Taken after the held objects' rows and before the inspectees' own. If the held objects gave
    // 5 rows, before is 5, and a size still at 5 afterwards means the inspectees added none, even
    // though the table is not empty.
    const t_atom_long before = hashtab_getsize(x->rowstate.rows);
    add_rows(x, inspectees, 0, false);
    if (hashtab_getsize(x->rowstate.rows) == before) {
        // No rows of the inspectees' own: nothing is shown or followed, and the held
        // objects' rows go with the list they stand on.
        if (held) {
            hashtab_clear(x->rowstate.rows);
            object_free(held);
        }
        return;
    }
    // Categories and basic marks are worked out from the rows, so both wait until the held and the
    // own rows are in the table.
    inspector_makecategories(x);
    inspector_markbasic(x);
    objectlist_attach(inspectees, &x->box.b_ob);
    // Ownership of the held list passes to the box only here, once its rows are sure to stay; from
    // then on droplists detaches and frees it.
    if (held) {
        x->held = held;
        objectlist_attach(held, &x->box.b_ob);
    }
}

// Every row out of the view, then out of the rows table (which frees them).
void droprows(t_inspector *x)
{
    if (x->rowstate.dataview) jdataview_clear(x->rowstate.dataview);
    if (x->rowstate.rows) hashtab_clear(x->rowstate.rows);
    if (x->categories) {
        object_free(x->categories);
        x->categories = nullptr;
    }
}

// Detaches the box from each list while its members can still be reached, then frees the list. The
// pointers are cleared, so a second call does nothing.
void droplists(t_inspector *x)
{
    if (x->rowstate.inspectees) {
        objectlist_detach(x->rowstate.inspectees, &x->box.b_ob);
        object_free(x->rowstate.inspectees);
        x->rowstate.inspectees = nullptr;
    }
    if (x->held) {
        objectlist_detach(x->held, &x->box.b_ob);
        object_free(x->held);
        x->held = nullptr;
    }
}

// Every open edit ends, the nested ones with the outer one, so no transaction stays open.
void end_edits(t_inspector *x)
{
    while (x->editing > 0) inspector_endchange(x, sym("value"));
}

/* Attributes */

// Only integer atoms naming live objects become members: anything else a dictionary or a
// message carries is left out rather than kept as a reference to nothing.
t_objectlist *list_fromatoms(int32_t ac, t_atom *av)
{
    std::vector<t_atom> live;
    // The test of av covers a null array that comes with a count above 0.
    for (int32_t i = 0; av && i < ac; ++i) {
        if (atom_gettype(&av[i]) != atomtype_long) continue;
        auto *o = reinterpret_cast<t_object *>(static_cast<t_ptr_int>(atom_getlong(&av[i])));
        if (o && liveobject_check(o)) live.push_back(av[i]);
    }
    return objectlist_new_fromatoms(static_cast<int32_t>(live.size()), live.data(), 1);
}

// Replaces the inspected objects. The new list is made before the old one is touched, so running
// out of memory there leaves the box as it was. Exceptions from the vector are turned into an
// error code, since one leaving a noexcept function would end the program.
t_zol_err set_inspectees(t_inspector *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    try {
        t_objectlist *made = list_fromatoms(ac, av);
        if (!made) return ZOL_ERR_OUT_OF_MEMORY;
        // False while inspector_new is applying its dictionary: the view does not exist yet, so
        // the list is just stored and the rows are built later in creation.
        const bool built = x->rowstate.dataview != nullptr;
        // The rows point at the old list: they go with it and are made again over the new one.
        if (built) {
            end_edits(x);
            droprows(x);
        }
        droplists(x);
        x->rowstate.inspectees = made;
        if (built) {
            inspector_buildrows(x);
            // The view was given the first member of the old list as its style object, so it must
            // be handed the new one, or null when the list is empty.
            jdataview_setstyleobject(x->rowstate.dataview, objectlist_first(made));
            // The rebuilt rows are in no view's sections yet; choosing the current view again puts
            // them there. Without a view name nothing had been chosen.
            if (x->viewname) inspector_selectview(x, x->viewindex);
        }
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Gives the members as integer atoms holding their addresses, the same form list_fromatoms reads
// back.
t_zol_err get_inspectees(t_inspector *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    const int32_t n = objectlist_getcount(x->rowstate.inspectees);
    char allocated = 0;
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    // With no members *ac becomes 0 and *av is left as it was, so a caller must go by the count
    // and not by the pointer.
    if (n == 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    if (atom_alloc_array(n, ac, av, &allocated) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < n; ++i)
        atom_setlong(&(*av)[i], static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(
                                    x->rowstate.inspectees->members[i])));
    *ac = n;
    return ZOL_ERR_NONE;
}

// The value is kept in the box even without a view, because make_dataview passes x->top_inset on
// when it builds one. A later change goes straight to the view.
t_zol_err set_top_inset(t_inspector *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->top_inset = static_cast<int32_t>(atom_getlong(av));
    if (x->rowstate.dataview) jdataview_setcellinset(x->rowstate.dataview, x->top_inset);
    return ZOL_ERR_NONE;
}

// Kept as given; the view's insets follow the top inset only.
t_zol_err set_bottom_inset(t_inspector *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->bottom_inset = static_cast<int32_t>(atom_getlong(av));
    if (x->rowstate.dataview) jdataview_setcellinset(x->rowstate.dataview, x->top_inset);
    return ZOL_ERR_NONE;
}

/* The table view */

void add_column(t_inspector *x, const char *name, const char *label, double width, double min,
                double max, bool value)
{
    t_jcolumn *c = jdataview_addcolumn_hidden(x->rowstate.dataview, sym(name), nullptr);
    if (!c) return;
    jcolumn_setlabel(c, symbol_tr(sym(label)));
    jcolumn_setwidth(c, static_cast<int32_t>(width));
    jcolumn_setminwidth(c, static_cast<int32_t>(min));
    jcolumn_setmaxwidth(c, static_cast<int32_t>(max));
    jcolumn_setdraggable(c, 0);
    jcolumn_setcellcluemsg(c, sym("cell_clue"));
    jcolumn_setcelltextcolormsg(c, sym("name_textcolor"));
    // The value column takes the begin and end messages that bracket an edit, and leaves early:
    // the text style, sorting and indent below are for the two name columns.
    if (value) {
        jcolumn_setrowcomponentmsg(c, sym("value_rowcomponent"));
        jcolumn_setvaluemsg(c, sym("value_setvalue"), sym("value_beginchange"),
                            sym("value_endchange"));
        jdataview_setvaluecolumn(x->rowstate.dataview, c);
        return;
    }
    jcolumn_setrowcomponentmsg(c, sym("name_rowcomponent"));
    jcolumn_setvaluemsg(c, sym("name_setvalue"), nullptr, nullptr);
    jcolumn_setcelltextstylemsg(c, sym("name_textstyle"));
    jcolumn_setcustomsort(c, sym("name_sort"));
    jcolumn_setindentspacing(c, 20);
}

// Builds the view from the fields of the box, so the attributes must have been applied before. If
// the view cannot be made, rowstate.dataview is null and inspector_new gives up.
void make_dataview(t_inspector *x)
{
    t_object *dv = jdataview_new();
    x->rowstate.dataview = dv;
    if (!dv) return;
    // The box becomes the client that receives the messages named here and in add_column, so those
    // names must match the ones registered for the class.
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 0);
    jdataview_setheight(dv, static_cast<int32_t>(x->rowheight));
    jdataview_setfontname(dv, object_attr_getsym(x, sym("fontname")));
    jdataview_setfontsize(dv, object_attr_getfloat(x, sym("fontsize")));
    jdataview_setdragenabled(dv, 1);
    jdataview_setcolumnheadercluemsg(dv, sym("columnheaderclue"));
    // The preference getter is called without an object and hands back a block that is freed here.
    // When it gives no atoms the header stays hidden.
    t_atom_long showheader = 0;
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        inspector_pref_getshowcolumnheader(nullptr, nullptr, &ac, &av);
        if (ac > 0 && av) showheader = atom_getlong(av);
        sysmem_freeptr(av);
    }
    jdataview_setcolumnheaderheight(dv, showheader ? header_height : 0);
    jdataview_setcellinset(dv, x->top_inset);
    jdataview_setrowdividers(dv, 0);
    jdataview_setsectionheaderlines(dv, 1, 0);
    if (have_theme_colour("inspector_selectedrow", &x->selectedrow))
        jdataview_setselectcolor(dv, &x->selectedrow);
    jdataview_setrowcolor1(dv, &x->rowstate.brgba);
    jdataview_setrowcolor2(dv, &x->rowstate.frgba);
    t_jrgba headertext;
    // The address of red is passed as an array of four doubles, which relies on red, green, blue
    // and alpha lying next to each other in t_jrgba in that order.
    if (have_theme_colour("zolwindow_posttext", &headertext))
        object_attr_setdouble_array(dv, sym("headertextcolor"), 4, &headertext.red);
    jdataview_setflatsectionheaders(dv, 1);
    jdataview_setdrawgrid(dv, 0);
    // Each pair ties a theme colour to an attribute of the view. It is the theme colour's name
    // first and the view's attribute second.
    const char *const links[][2] = {{"inspector_selectedrow", "selectcolor"},
                                    {"inspector_background", "rowcolor1"},
                                    {"refbar_stripe2", "rowcolor2"},
                                    {"zolwindow_posttext", "headertextcolor"},
                                    {"inspector_header_background", "headerbgcolor"},
                                    {"inspector_headerline", "headerlinecolor"}};
    for (const auto &link : links) jcolor_linkcolor(dv, sym(link[0]), sym(link[1]));
    add_column(x, "attrname", "Attribute", x->attrname_width, x->attrname_minwidth,
               x->attrname_maxwidth, false);
    if (t_jcolumn *c = column_named(x, "attrname")) jcolumn_sethideable(c, 1);
    add_column(x, "name", "Setting", x->name_width, x->name_minwidth, x->name_maxwidth, false);
    // The search column is looked up by name, so this has to come after the "name" column is
    // added.
    jdataview_setsearchcolumn(dv, column_named(x, "name"));
    add_column(x, "value", "Value", x->value_width, x->value_minwidth, x->value_maxwidth, true);
    jdataview_setautosizerightcolumn(dv, 1);
    jdataview_setstyleobject(dv, objectlist_first(x->rowstate.inspectees));
}

// Run once the view has its columns. The attribute name column gets its width only when it is to
// be seen; the other two are made visible whatever the settings.
void inspector_applycolumns(t_inspector *x)
{
    if (t_jcolumn *c = column_named(x, "attrname")) {
        jcolumn_setvisible(c, x->attrvisible ? 1 : 0);
        if (x->attrvisible) jcolumn_setwidth(c, static_cast<int32_t>(x->attrname_width));
    }
    if (t_jcolumn *c = column_named(x, "name")) {
        jcolumn_setvisible(c, 1);
        jcolumn_setwidth(c, static_cast<int32_t>(x->name_width));
    }
    if (t_jcolumn *c = column_named(x, "value")) {
        jcolumn_setvisible(c, 1);
        jcolumn_setwidth(c, static_cast<int32_t>(x->value_width));
    }
}

/* Messages */

void *inspector_rowstate_of(t_inspector *x) noexcept
{
    return &x->rowstate;
}

void *inspector_newpatcherview(t_inspector *x, t_object *view) noexcept
{
    if (x->rowstate.dataview) jdataview_patchervis(x->rowstate.dataview, view, &x->box.b_ob);
    return nullptr;
}

void *inspector_freepatcherview(t_inspector *x, t_object *view) noexcept
{
    if (x->rowstate.dataview) jdataview_patcherinvis(x->rowstate.dataview, view);
    return nullptr;
}

t_atom_long inspector_containersizechange(t_inspector *x, double width, double height,
                                          double *out_width, double *out_height) noexcept
{
    return jdataview_containersizechange(&x->box.b_ob, width, height, out_width, out_height,
                                         jdataview_getautosizeright(x->rowstate.dataview),
                                         jdataview_getautosizebottom(x->rowstate.dataview));
}

// Passes the row on to whoever is attached to the box. The pointer is the row itself, still owned
// by the rows table, and stops being valid when that row is dropped.
void *inspector_selected(t_inspector *x, t_symbol *, t_attreditor *row) noexcept
{
    object_notify(x, sym("selectedrow"), row);
    return nullptr;
}

void *inspector_unselected(t_inspector *x) noexcept
{
    object_notify(x, sym("unselected"), nullptr);
    return nullptr;
}

// A double click on a setting's name opens the value cell of the same row, since the name is not
// what gets edited. Other columns are ignored.
void *inspector_doubleclick(t_inspector *x, t_symbol *column, t_attreditor *row) noexcept
{
    if (column == sym("name")) jdataview_editcell(x->rowstate.dataview, sym("value"), row);
    return nullptr;
}

void *inspector_value_setvalue(t_inspector *x, t_symbol *column, t_attreditor *row,
                               t_atom_long ac, t_atom *av) noexcept
{
    inspector_setattrvalue(x, column, row, static_cast<int32_t>(ac), av);
    return nullptr;
}

void *inspector_value_beginchange(t_inspector *x, t_symbol *column, t_attreditor *row) noexcept
{
    inspector_beginchange(x, column, row);
    return nullptr;
}

void *inspector_value_endchange(t_inspector *x, t_symbol *column) noexcept
{
    inspector_endchange(x, column);
    return nullptr;
}

// List members can be freed while the list still names them, so the first is checked before use.
// If it is dead the result is null; the next member is not tried.
t_object *first_inspectee(t_inspector *x)
{
    t_object *first = objectlist_first(x->rowstate.inspectees);
    return first && liveobject_check(first) ? first : nullptr;
}

// The three font questions answer for the first inspectee, and give 0 or null when there is no
// live one.
void *inspector_clientfontsize(t_inspector *x, double *out) noexcept
{
    t_object *first = first_inspectee(x);
    if (out) *out = first ? object_attr_getfloat(first, sym("fontsize")) : 0;
    return nullptr;
}

void *inspector_clientfontname(t_inspector *x, t_symbol **out) noexcept
{
    t_object *first = first_inspectee(x);
    if (out) *out = first ? object_attr_getsym(first, sym("fontname")) : nullptr;
    return nullptr;
}

void *inspector_clientfontface(t_inspector *x, t_atom_long *out) noexcept
{
    t_object *first = first_inspectee(x);
    if (out)
        *out = first ? static_cast<int8_t>(object_attr_getlong(first, sym("fontface"))) : 0;
    return nullptr;
}

// Adds a row for an attribute the inspectees gained while being shown. The last argument marks it
// as not belonging to a held object, matching the 0 that inspector_buildrows passes for the
// inspectees.
void *inspector_attr_added(t_inspector *x, t_symbol *name) noexcept
{
    if (!name || !x->rowstate.rows) return nullptr;
    attreditor_addrow(&x->rowstate, x->rowstate.inspectees, name, 0);
    return nullptr;
}

void *inspector_attr_deleted(t_inspector *x, t_symbol *name) noexcept
{
    t_attreditor *row = inspector_findrow(x, name);
    if (row) attreditor_droprow(&x->rowstate, row);
    return nullptr;
}

void *inspector_columnheaderclue(t_inspector *, t_symbol *column, void *, t_symbol **clueclass,
                                 t_symbol **key, t_atom_long *lookup) noexcept
{
    if (clueclass) *clueclass = sym("inspector");
    // Any column other than the two name columns gets the value header's clue.
    if (key) {
        *key = column == sym("attrname") ? sym("attrnameheader")
               : column == sym("name")   ? sym("nameheader")
                                         : sym("valueheader");
    }
    if (lookup) *lookup = 1;
    return nullptr;
}

// Reports the first selected row when several are selected. Returns 0 on success and -1 with
// nothing selected, in which case *out is left alone. The array from the view is freed here, but
// the row in it stays owned by the rows table.
t_atom_long inspector_getselected(t_inspector *x, t_attreditor **out) noexcept
{
    t_rowref *rows = x->rowstate.dataview ? jdataview_getselectedrows(x->rowstate.dataview)
                                          : nullptr;
    if (!rows || !rows[0]) {
        sysmem_freeptr(rows);
        return -1;
    }
    if (out) *out = static_cast<t_attreditor *>(rows[0]);
    sysmem_freeptr(rows);
    return 0;
}

void *inspector_editattr(t_inspector *x, t_symbol *name, t_atom_long) noexcept
{
    if (t_attreditor *row = inspector_findrow(x, name))
        jdataview_editcell(x->rowstate.dataview, sym("value"), row);
    return nullptr;
}

// Gives the inspectees as atoms and, when asked, the view that the controller names for them. The
// controller is an object the box does not own, so it is checked to be live first; otherwise *view
// stays null.
void *inspector_getfonttarget(t_inspector *x, int32_t *ac, t_atom **av, t_object **view) noexcept
{
    if (!ac || !av) return nullptr;
    objectlist_getatoms(x->rowstate.inspectees, ac, av);
    if (view) {
        *view = nullptr;
        if (x->controller && liveobject_check(x->controller))
            *view = static_cast<t_object *>(
                object_method(x->controller, sym("getfontview"), ac, av));
    }
    return nullptr;
}

void *inspector_cut(t_inspector *x) noexcept
{
    return jdataview_cellcut(x->rowstate.dataview);
}

void *inspector_copy(t_inspector *x) noexcept
{
    return jdataview_cellcopy(x->rowstate.dataview);
}

void *inspector_paste(t_inspector *x) noexcept
{
    return jdataview_cellpaste(x->rowstate.dataview);
}

t_atom_long inspector_textselected(t_inspector *x) noexcept
{
    return jdataview_iscelltextselected(x->rowstate.dataview, 0);
}

void *inspector_selectview_message(t_inspector *x, t_atom_long index) noexcept
{
    inspector_selectview(x, index);
    return nullptr;
}

void *inspector_selectcategory_message(t_inspector *x, t_symbol *name) noexcept
{
    inspector_selectcategory(x, name);
    return nullptr;
}

/* Life */

void *inspector_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d || !dictionary_hasentry(d, sym("inspectees"))) return nullptr;
    auto *x = static_cast<t_inspector *>(object_alloc(inspector_class));
    if (!x) return nullptr;
    x->untitled = 1;
    x->filtertext = sym("");
    x->viewindex = -1;
    x->rowstate.rows = hashtab_new(0);
    if (!x->rowstate.rows || jbox_new(&x->box, box_new_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    inspector_icons_retain();
    // Set only after the icons are retained, so that inspector_free releases them once and skips
    // the release when creation failed earlier.
    x->iconsheld = 1;
    inspector_handover_new(x);
    // Runs set_inspectees among other setters, which is why the list exists from here on while the
    // view does not.
    attr_dictionary_process(x, d);
    // The first inspectee may adjust the box now, before the view is made, so changes to widths,
    // row height or insets are picked up by make_dataview.
    if (t_object *first = first_inspectee(x))
        object_method(first, sym("inspector_customize"), x);
    make_dataview(x);
    if (!x->rowstate.dataview) {
        object_free(x);
        return nullptr;
    }
    inspector_buildrows(x);
    inspector_applycolumns(x);
    // Sorting needs the rows and columns in place, so it follows both.
    jdataview_sortcolumn(x->rowstate.dataview, sym("name"), 1);
    jbox_ready(&x->box);
    // The box attaches to itself, so its own notifications reach its "notify" method;
    // inspector_free undoes this.
    object_attach_byptr(x, x);
    return x;
}

// Ends edits first, while the rows and lists they need are still there. The view outlives the rows
// table, so it is emptied before the table frees the rows and is itself freed afterwards. Each
// pointer is cleared as its object goes, because several handlers test it for null.
void inspector_free(t_inspector *x) noexcept
{
    end_edits(x);
    inspector_handover_free(x);
    object_detach_byptr(x, x);
    jbox_free(&x->box);
    if (x->rowstate.dataview) jdataview_clear(x->rowstate.dataview);
    droplists(x);
    if (x->rowstate.rows) object_free(x->rowstate.rows);
    x->rowstate.rows = nullptr;
    if (x->categories) object_free(x->categories);
    x->categories = nullptr;
    if (x->rowstate.dataview) object_free(x->rowstate.dataview);
    x->rowstate.dataview = nullptr;
    if (x->sectionstates) object_free(x->sectionstates);
    x->sectionstates = nullptr;
    if (x->iconsheld) inspector_icons_release();
    x->iconsheld = 0;
}

/* The class */

void add_attr(t_class *c, const char *name, const char *type, size_t offset, const char *deflt,
              int32_t flags = 0)
{
    class_addattr(c, attr_offset_new(name, sym(type), flags, nullptr, nullptr,
                                     static_cast<int32_t>(offset)));
    if (deflt) class_attr_addattr_parse(c, name, "default", sym(type), 0, deflt);
}

void add_attributes(t_class *c)
{
    class_addattr(c, attr_offset_new("dv", sym("object"), 0x202, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_inspector,
                                                                   rowstate.dataview))));
    add_attr(c, "autosize", "char", offsetof(t_inspector, autosize), "0");
    add_attr(c, "boxtarget", "char", offsetof(t_inspector, boxtarget), "0");
    add_attr(c, "attrvisible", "char", offsetof(t_inspector, attrvisible), "0");
    // Has no field of its own in the record: reading and writing go through the two functions,
    // since the value lives in an object list that must be rebuilt.
    class_addattr(c, attribute_new("inspectees", sym("atom"), 0x200, as_method(get_inspectees),
                                   as_method(set_inspectees)));
    // Both row colours are four doubles within the row state, which the table view is given as its
    // alternating row colours.
    for (auto [name, offset] :
         {std::pair<const char *, size_t>{"brgba", offsetof(t_inspector, rowstate.brgba)},
          {"frgba", offsetof(t_inspector, rowstate.frgba)}}) {
        class_addattr(c, attr_offset_array_new(name, sym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0,
                                               static_cast<int32_t>(offset)));
        class_attr_addattr_parse(c, name, "paint", sym("long"), 0, "1");
    }
    const struct {
        const char *name;
        size_t offset;
        const char *deflt;
    } widths[] = {{"name_minwidth", offsetof(t_inspector, name_minwidth), "100."},
                  {"name_maxwidth", offsetof(t_inspector, name_maxwidth), "550."},
                  {"name_width", offsetof(t_inspector, name_width), "160."},
                  {"attrname_minwidth", offsetof(t_inspector, attrname_minwidth), "60."},
                  {"attrname_maxwidth", offsetof(t_inspector, attrname_maxwidth), "450."},
                  {"attrname_width", offsetof(t_inspector, attrname_width), "120."},
                  {"value_minwidth", offsetof(t_inspector, value_minwidth), "100."},
                  {"value_maxwidth", offsetof(t_inspector, value_maxwidth), "450."},
                  {"value_width", offsetof(t_inspector, value_width), "180."},
                  {"rowheight", offsetof(t_inspector, rowheight), "24"}};
    for (const auto &w : widths) add_attr(c, w.name, "float64", w.offset, w.deflt);
    add_attr(c, "clueclass", "symbol", offsetof(t_inspector, rowstate.clueclass), "inspector");
    add_attr(c, "cluelookupattr", "char", offsetof(t_inspector, rowstate.cluelookupattr), "0");
    add_attr(c, "showsaveable", "char", offsetof(t_inspector, rowstate.showsaveable), "0");
    add_attr(c, "objtype", "char", offsetof(t_inspector, objtype), nullptr);
    class_addattr(c, attr_offset_new("top_inset", sym("long"), 0, nullptr,
                                     as_method(set_top_inset),
                                     static_cast<int32_t>(offsetof(t_inspector, top_inset))));
    class_addattr(c, attr_offset_new("bottom_inset", sym("long"), 0, nullptr,
                                     as_method(set_bottom_inset),
                                     static_cast<int32_t>(offsetof(t_inspector, bottom_inset))));
    add_attr(c, "savelasttab", "char", offsetof(t_inspector, savelasttab), "0");
    add_attr(c, "controller", "object", offsetof(t_inspector, controller), nullptr);
    add_attr(c, "modal", "char", offsetof(t_inspector, modal), nullptr);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 200. 200.");
    // An atom, not parsed text: the interface's font name has a space in it.
    t_atom font;
    atom_setsym(&font, fontname_default());
    class_attr_addattr_atoms(c, "fontname", "default", sym("symbol"), 0, 1, &font);
    class_attr_addattr_parse(c, "fontsize", "default", sym("float64"), 0, "10.");
}

// The names in the table are what other code sends. "value_setvalue", "value_beginchange",
// "value_endchange" and "columnheaderclue" must stay the same as the ones add_column and
// make_dataview give the view, or its calls will not arrive.
void add_messages(t_class *c)
{
    inspector_addrowmethods(c);
    const struct {
        const char *name;
        method m;
    } messages[] = {
        {"inspector_rowstate", as_method(inspector_rowstate_of)},
        {"notify", as_method(inspector_notify)},
        {"newpatcherview", as_method(inspector_newpatcherview)},
        {"freepatcherview", as_method(inspector_freepatcherview)},
        {"containersizechange", as_method(inspector_containersizechange)},
        {"selectview", as_method(inspector_selectview_message)},
        {"selectcategory", as_method(inspector_selectcategory_message)},
        {"selected", as_method(inspector_selected)},
        {"unselected", as_method(inspector_unselected)},
        {"doubleclick", as_method(inspector_doubleclick)},
        {"value_setvalue", as_method(inspector_value_setvalue)},
        {"value_beginchange", as_method(inspector_value_beginchange)},
        {"value_endchange", as_method(inspector_value_endchange)},
        {"clientfontsize", as_method(inspector_clientfontsize)},
        {"clientfontname", as_method(inspector_clientfontname)},
        {"clientfontface", as_method(inspector_clientfontface)},
        {"attr_added", as_method(inspector_attr_added)},
        {"attr_deleted", as_method(inspector_attr_deleted)},
        {"columnheaderclue", as_method(inspector_columnheaderclue)},
        {"getselected", as_method(inspector_getselected)},
        {"editattr", as_method(inspector_editattr)},
        {"getfonttarget", as_method(inspector_getfonttarget)},
        {"cut", as_method(inspector_cut)},
        {"copy", as_method(inspector_copy)},
        {"paste", as_method(inspector_paste)},
        {"textselected", as_method(inspector_textselected)},
    };
    for (const auto &m : messages) class_addcodemethod(c, m.m, m.name);
}

}  // namespace

// Does its work once: inspector_class is set last, after the class is complete and registered, and
// later calls return at the top. If class_new fails it stays null, so a later call tries again.
// The class is also stored in the shared state for code that cannot see this file's variable.
void inspector_initclass(void) noexcept
{
    if (inspector_class) return;
    attreditor_initclass();
    t_class *c = class_new("inspector", as_method(inspector_new), as_method(inspector_free),
                           sizeof(t_inspector), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    inspector_initsymbols();
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, box_class_flags);
    add_messages(c);
    add_attributes(c);
    class_register(sym("box"), c);
    inspector_class = c;
    inspector_shared()->inspector_class = c;
}

// Turns an object pointer into an inspector, or null when it is not one. The live check must come
// before object_class, which reads from the object and so needs one that still exists.
t_inspector *inspector_check(t_object *x) noexcept
{
    if (!x || !inspector_class || !liveobject_check(x) || object_class(x) != inspector_class)
        return nullptr;
    return reinterpret_cast<t_inspector *>(x);
}

// Looks the row up by attribute name. The result is borrowed from the rows table, and null covers
// a missing box, name, table or row.
t_attreditor *inspector_findrow(t_inspector *x, t_symbol *name) noexcept
{
    t_object *row = nullptr;
    if (!x || !name || !x->rowstate.rows ||
        hashtab_lookup(x->rowstate.rows, name, &row) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_attreditor *>(row);
}

// Changes this box's header when it has a view, and stores the preference in either case, so a
// null x sets it just for inspectors made later, which read it in make_dataview.
void inspector_setheadervisible(t_inspector *x, int32_t on) noexcept
{
    if (x && x->rowstate.dataview)
        jdataview_setcolumnheaderheight(x->rowstate.dataview, on ? header_height : 0);
    t_atom a;
    atom_setlong(&a, on ? 1 : 0);
    inspector_pref_setshowcolumnheader(nullptr, nullptr, 1, &a);
}

// Shows or hides the column itself and stores the preference, without changing x->attrvisible, the
// field inspector_applycolumns reads at creation. As with the header, a null x still stores the
// preference.
void inspector_setattrnamesvisible(t_inspector *x, int32_t on) noexcept
{
    if (t_jcolumn *c = x ? column_named(x, "attrname") : nullptr) jcolumn_setvisible(c, on ? 1 : 0);
    t_atom a;
    atom_setlong(&a, on ? 1 : 0);
    inspector_pref_setshowattrs(nullptr, nullptr, 1, &a);
}

// Asks the column, not x->attrvisible, so it reflects what is shown now. Without a box, view or
// column the answer is 0.
int32_t inspector_getattrnamesvisible(t_inspector *x) noexcept
{
    t_jcolumn *c = x ? column_named(x, "attrname") : nullptr;
    return c && jcolumn_getvisible(c) ? 1 : 0;
}
