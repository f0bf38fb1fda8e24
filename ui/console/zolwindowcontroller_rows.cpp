// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's search rows, class "searchrow" of "nobox": each narrows the list to the lines
   of a class, a patcher or one object ("Any" narrows nothing). A row owns the boxes that show
   it in its controller's console patcher and frees them when it goes; the controller keeps the
   rows top to bottom, row i in the band from y = 30 i. Deleting a row from its own minus icon
   is deferred, so no click catcher is freed inside its own handler. Objects and patchers of
   the menus come from the console's tables and are left out once they are no longer live.
   Main thread. */
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/console/EventViewerComponent.h"
#include "ui/console/ZolWindowEventViewerModel.h"
#include "ui/console/consolemenu_internal.h"
#include "ui/console/zolviewerbox_internal.h"
#include "ui/console/zolwindow_state.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "ui/console/zolwindowcontroller_record.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_sched.h"
#include "zol_translation.h"

// Turns the console's search rows into filters on its list. A click on a row's catcher opens a
// menu that changes the row's kind or value, or asks the controller to insert or delete a row.
// Such changes end in the "searchchanged" message, which throws the model's filters away and
// builds them again from the rows in the list, so the rows are the one source of what is filtered.
// The functions at the end let the rest of the program drive the same rows: by index, by object or
// by the tab in front.
typedef struct searchrow {
    t_object ob;
    // A box that could not be made leaves its field null, and a box may also be gone before its
    // row, so the helpers that place, label and free boxes test for both.
    t_object *kindlabel;
    t_object *kindclick;
    t_object *islabel;
    t_object *valuelabel;
    t_object *valueclick;
    t_object *minusicon;
    t_object *minusclick;
    t_object *plusicon;
    t_object *plusclick;
    t_object *background;
    t_object *separator;
    int32_t kind;     /* 1 Class, 2 Patcher, 3 Object */
    t_atom value;     /* long -1: "Any"; a class name symbol, or a patcher or object */
    // Set when the value came from the "(this patcher)" item; zolwindowcontroller_followtab then
    // replaces the value when the tab changes. Choosing another kind or value clears it.
    int32_t thispatcher;
    // Null once the row has left the controller's list, which the mouse handlers and the deferred
    // delete test before they use it.
    t_zolwindowcontroller *controller;
} t_searchrow;

namespace {
namespace searchrow_local {

constexpr double row_height = 30.0;
constexpr t_atom_long any_value = -1;

t_class *row_class = nullptr;

// The type is tested as well as the number, since the same atom may hold a symbol or an object.
bool is_any(const t_searchrow *x)
{
    return atom_gettype(&x->value) == atomtype_long && atom_getlong(&x->value) == any_value;
}

// Null for a value that is no object and for one that has been freed since it was chosen. Such a
// row shows an empty value and adds no filter, so callers must not take the stored pointer from
// the atom themselves.
t_object *value_object(const t_searchrow *x)
{
    if (atom_gettype(&x->value) != atomtype_obj) return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(&x->value));
    return o && liveobject_check(o) ? o : nullptr;
}

t_object *make_box(t_zolwindowcontroller *c, const char *text)
{
    return c->patcher ? newobject_strformat(c->patcher, "%s", text) : nullptr;
}

t_object *make_click(t_searchrow *x)
{
    t_object *box = make_box(x->controller, "@zolclass clickscreen @patching_rect 0. 0. 100. 100.");
    // The row is the catcher's listener, so the clicks arrive at row_mousedown and row_mouseup,
    // which tell the catchers apart by comparing the box with the row's fields.
    if (box) object_attr_setobj(box, gensym("listener"), x);
    return box;
}

// The extra attributes in more follow the fontface number directly, so a text that isn't empty
// must begin with a space, as " @text is" does.
t_object *make_label(t_searchrow *x, const char *more)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "@zolclass comment @patching_rect 0. 0. 100. 100. @fontname %s @fontsize %.2f "
                  "@textcolor 0.9 0.9 0.9 1 @bgcolor 0.8 0. 0. 0. 1 @fontface 1%s",
                  "\"Lato Regular\"", 12.0, more);
    t_object *box = make_box(x->controller, text);
    if (box) jcolor_linkcolor(box, gensym("zolwindow_posttext"), gensym("textcolor"));
    return box;
}

// The icon starts as one pixel at -100, -100, out of sight until layout_row gives it its place.
t_object *make_icon(t_searchrow *x, const char *file)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "@zolclass svgcolor @patching_rect -100 -100 1 1 @filename %s @draggable 0",
                  file);
    t_object *box = make_box(x->controller, text);
    if (!box) return nullptr;
    // The picture's white goes clear and its black takes the text colour.
    const double global[8] = {1, 1, 1, 1, 1, 1, 1, 0};
    // Four numbers for the colour to replace, then four for the new one: opaque black becomes 0.9
    // grey. The same eight go to the idle and the mouseover state, so the icon looks alike in
    // both.
    const double remap[8] = {0, 0, 0, 1, 0.9, 0.9, 0.9, 1};
    auto send = [box](const char *message, const double *values) {
        t_atom atoms[8];
        for (int i = 0; i < 8; ++i) atom_setfloat(&atoms[i], values[i]);
        object_method_typed(box, gensym(message), 8, atoms, nullptr);
    };
    send("remap_global", global);
    send("remap_off", remap);
    send("remap_mouseover", remap);
    jcolor_linkcolor(box, gensym("zolwindow_posttext"), gensym("off_remap"));
    jcolor_linkcolor(box, gensym("zolwindow_posttext"), gensym("mouseover_remap"));
    return box;
}

bool has_box_class(const char *name)
{
    return class_findbyname(gensym("box"), gensym(name)) != nullptr;
}

// The line under the row, then the panel behind it; where those classes are missing, comments
// painted in their colours stand in, so a row never shows a box that failed to make.
void build_ground(t_searchrow *x)
{
    char text[256];
    // Either format takes the same four colour numbers, so the one snprintf below serves both; a
    // changed format must keep all four in this order. The same holds for the panel's format.
    const char *line = has_box_class("stage.line")
                           ? "@zolclass stage.line @patching_rect 0 0 100. 100. "
                             "@linecolor %.2f %.2f %.2f %.2f"
                           : "@zolclass comment @patching_rect 0 0 100. 100. "
                             "@bgcolor %.2f %.2f %.2f %.2f";
    std::snprintf(text, sizeof text, line, 0.5, 0.5, 0.5, 1.0);
    x->separator = make_box(x->controller, text);
    const char *ground = has_box_class("panel")
                             ? "@zolclass panel @patching_rect 0. 0. 100. 100. @rounded 0 "
                               "@bgcolor %.2f %.2f %.2f %.2f"
                             : "@zolclass comment @patching_rect 0. 0. 100. 100. "
                               "@bgcolor %.2f %.2f %.2f %.2f";
    std::snprintf(text, sizeof text, ground, 0.37, 0.38, 0.39, 1.0);
    x->background = make_box(x->controller, text);
    if (x->background) jcolor_linkcolor(x->background, gensym("inspector_background"), gensym("bgcolor"));
}

// In the order the row is drawn from: its items, then the line under it and the panel.
void build_boxes(t_searchrow *x)
{
    x->kindclick = make_click(x);
    x->kindlabel = make_label(x, "");
    x->islabel = make_label(x, " @text is");
    x->valueclick = make_click(x);
    x->valuelabel = make_label(x, "");
    x->minusclick = make_click(x);
    x->minusicon = make_icon(x, "minus.svg");
    x->plusclick = make_click(x);
    x->plusicon = make_icon(x, "plus.svg");
    build_ground(x);
}

// The row's boxes in the order of its record.
std::array<t_object **, 11> boxes_of(t_searchrow *x)
{
    // The position here is the number zolwindowcontroller_rowbox takes as which: 0 is the kind
    // label, 2 the "is" label, 10 the separator. Reordering the list changes what its callers get.
    return {&x->kindlabel,  &x->kindclick, &x->islabel,   &x->valuelabel,
            &x->valueclick, &x->minusicon, &x->minusclick, &x->plusicon,
            &x->plusclick,  &x->background, &x->separator};
}

// The field is cleared before its box is freed, so nothing reached from the freeing finds the old
// pointer in the row, and a second call does nothing. Boxes that went with their patcher fail the
// live check and are only forgotten.
void free_boxes(t_searchrow *x)
{
    for (t_object **field : boxes_of(x)) {
        t_object *box = *field;
        *field = nullptr;
        if (box && liveobject_check(box)) object_free(box);
    }
}

const char *kind_name(int32_t kind)
{
    switch (kind) {
    case 2: return str_tr("Patcher");
    case 3: return str_tr("Object");
    default: return str_tr("Class");
    }
}

// The "Any" test must come first: a class row passes any other value to
// zolwindowcontroller_atomname, which would otherwise get the -1. Patchers show their name, other
// objects only their class, so a chosen print object reads "print" here although its menu item
// says more.
std::string value_text(const t_searchrow *x)
{
    if (is_any(x)) return str_tr("Any");
    if (x->kind == 1 || atom_gettype(&x->value) == atomtype_sym)
        return zolwindowcontroller_atomname(&x->value)->s_name;
    t_object *o = value_object(x);
    if (!o) return {};
    if (object_classname(o) == gensym("jpatcher")) {
        t_symbol *name = object_attr_getsym(o, gensym("name"));
        return name ? name->s_name : "";
    }
    return object_classname(o)->s_name;
}

void set_label(t_object *label, const std::string &text)
{
    if (!label || !liveobject_check(label)) return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(label, &r);
    // Leaves 4 pixels of the label free and rounds to the nearest whole one: a width of 100 gives
    // 96, and 100.6 gives 97. The label's present rectangle is used, so it has to be placed before
    // its text is set.
    const t_ptr_int width = t_ptr_int(r.width - 4.0 + 0.5);
    // The width goes as a pointer-sized integer because object_method takes untyped arguments. The
    // last argument is the small down arrow that marks the label as a menu.
    object_method(label, gensym("setwithtruncation"), text.c_str(),
                  reinterpret_cast<void *>(width), "  \u25be");
}

void place(t_object *box, double x, double y, double w, double h)
{
    if (!box || !liveobject_check(box)) return;
    t_rect r = {x, y, w, h};
    jbox_set_patching_rect(box, &r);
}

// The nine items of a row fitted to width by their sizes, least and most sizes, as the
// toolkit's stretchable layout sizes them (its laying out would stretch the last to the end).
std::vector<double> fitted(double width)
{
    juce::StretchableLayoutManager layout;
    // Inside a host the kind label is at its widest from the start.
    const double kind = eventviewer_stage_version() > 10 ? 150 : 100;
    // Each item is preferred, least and most size, in the order kind, gap, "is", gap, value, gap,
    // minus, gap, plus. With a kind of 100 the preferred sizes add up to 283 and the least sizes
    // to 212. The gap before the minus icon has practically no upper limit, so it takes up the
    // room of a wide row.
    const double items[9][3] = {{kind, kind, 150}, {5, 5, 5},     {12, 12, 12},
                                {5, 5, 5},         {100, 50, 150}, {25, 4, 32768},
                                {14, 14, 14},      {8, 8, 8},     {14, 14, 14}};
    // setItemLayout wants least, most, preferred, hence the changed order of the columns.
    for (int i = 0; i < 9; ++i)
        layout.setItemLayout(i, items[i][1], items[i][2], items[i][0]);
    // The layout manager works on components, so empty ones stand in for the boxes; only the sizes
    // it computed are read back.
    juce::Component dummies[9];
    juce::Component *comps[9];
    for (int i = 0; i < 9; ++i) comps[i] = &dummies[i];
    layout.layOutComponents(comps, 9, 0, 0, int(std::max(0.0, width)), int(row_height), false,
                            true);
    std::vector<double> sizes(9);
    for (int i = 0; i < 9; ++i) sizes[size_t(i)] = layout.getItemCurrentAbsoluteSize(i);
    return sizes;
}

void layout_row(t_searchrow *x, size_t index, double width)
{
    const double y = row_height * double(index);
    // The 10 pixels are a margin of 5 at either side. A row 293 wide with a kind of 100 fits its
    // items into 283: kind at 5, "is" at 110, value at 127, minus at 252, plus at 274, which ends
    // at 288.
    const std::vector<double> s = fitted(width - 10.0);
    place(x->background, 0, y, width, row_height);
    // The line takes the last pixel of the band: row 2 starts at y = 60 and has its line at 89,
    // just above row 3 at 90.
    place(x->separator, 0, y + 29.0, width, 1);
    place(x->kindlabel, 5, y + 4, s[0], 20);
    // A catcher gets exactly the rectangle of the label or icon it serves, so the two must be
    // changed together.
    place(x->kindclick, 5, y + 4, s[0], 20);
    place(x->islabel, 5 + s[0] + s[1], y + 4, s[2], 20);
    const double vx = 5 + s[0] + s[1] + s[2] + s[3];
    place(x->valuelabel, vx, y + 4, s[4], 20);
    place(x->valueclick, vx, y + 4, s[4], 20);
    const double mx = vx + s[4] + s[5];
    place(x->minusicon, mx, y + 8, s[6], 14);
    place(x->minusclick, mx, y + 8, s[6], 14);
    const double px = mx + s[6] + s[7];
    place(x->plusicon, px, y + 8, s[8], 14);
    place(x->plusclick, px, y + 8, s[8], 14);
}

// Call it after kind and value are both set, since the message applies the filters at once and
// reads them as a pair. The row needs its controller here; there is no test for null.
void show_row(t_searchrow *x)
{
    object_method(&x->controller->ob, gensym("searchchanged"), x);
    set_label(x->kindlabel, kind_name(x->kind));
    set_label(x->valuelabel, value_text(x));
}

// The list must exist; callers reached from outside test searchrows first.
std::vector<t_searchrow *> &rows_of(t_zolwindowcontroller *c)
{
    return *c->searchrows;
}

t_zolwindow *console_of(t_zolwindowcontroller *c)
{
    return c->viewer ? zolviewerbox_console(c->viewer) : nullptr;
}

// Null for a console that is no sidebar, which therefore never offers "(this patcher)". In a
// sidebar it is asked anew each time, as the front tab can change between two menus.
t_object *this_patcher_of(t_zolwindowcontroller *c)
{
    if (!c->sidebar || !c->rootpatcherview || !liveobject_check(c->rootpatcherview)) return nullptr;
    auto *tab = static_cast<t_object *>(
        object_method(c->rootpatcherview, gensym("currenttabpatcherview")));
    return tab && liveobject_check(tab)
               ? static_cast<t_object *>(object_attr_getobj(tab, gensym("patcher")))
               : nullptr;
}

t_symbol *patcher_name(t_object *p)
{
    t_symbol *name = object_attr_getsym(p, gensym("name"));
    return name ? name : gensym("");
}

// A print object named foo in the patcher main gives "print foo (in main)", another object for
// instance "metro (in main)". If its patcher is gone the brackets hold no name. The object itself
// must be live, which value_items checks before it calls.
std::string object_item(t_object *o)
{
    std::string out = object_classname(o)->s_name;
    out += ' ';
    t_symbol *postname = nullptr;
    if (object_classname(o) == gensym("print")) object_method(o, gensym("postname"), &postname);
    if (postname && postname->s_name[0]) {
        out += postname->s_name;
        out += ' ';
    }
    t_object *p = zolwindow_patcherof(o);
    out += "(in ";
    out += p && liveobject_check(p) ? patcher_name(p)->s_name : "";
    out += ")";
    return out;
}

// The value menu's items after "Any", each with the value it stands for.
void value_items(t_searchrow *x, std::vector<std::string> &texts, std::vector<t_atom> &values)
{
    t_zolwindow *console = console_of(x->controller);
    // Without a console nothing is added, and the menu offers "Any" alone.
    if (!console || !console->state) return;
    ZolwindowState &state = *console->state;
    t_atom a;
    if (x->kind == 1) {
        for (const auto &entry : state.classes) {
            texts.push_back(entry.first->s_name);
            atom_setsym(&a, entry.first);
            values.push_back(a);
        }
    } else if (x->kind == 2) {
        // The front tab's patcher comes first because value_menu takes its second item to be this
        // one.
        t_object *current = this_patcher_of(x->controller);
        if (current) {
            char text[512];
            std::snprintf(text, sizeof text, str_tr("%s (this patcher)"),
                          patcher_name(current)->s_name);
            texts.push_back(text);
            atom_setobj(&a, current);
            values.push_back(a);
        }
        for (t_object *p : state.patchers) {
            // The current patcher already stands at the top, so it is left out here and appears
            // once.
            if (p == current || !liveobject_check(p)) continue;
            texts.push_back(patcher_name(p)->s_name);
            atom_setobj(&a, p);
            values.push_back(a);
        }
    } else {
        for (const auto &entry : state.objects) {
            if (!liveobject_check(entry.first)) continue;
            texts.push_back(object_item(entry.first));
            atom_setobj(&a, entry.first);
            values.push_back(a);
        }
    }
}

// Only the corner is converted to screen coordinates; width and height stay as the patcher has
// them. Without a view the rectangle comes back in patcher coordinates.
t_rect screen_rect_of(t_object *label, t_object *view)
{
    t_rect r = {0, 0, 0, 0};
    if (label) jbox_get_patching_rect(label, &r);
    if (!view) return r;
    int32_t sx = 0, sy = 0;
    patcherview_canvas_to_screen(view, r.x, r.y, &sx, &sy);
    r.x = sx;
    r.y = sy;
    return r;
}

void kind_menu(t_searchrow *x, t_object *view)
{
    // The menu items point into these strings, which therefore have to outlive the popup.
    const std::string names[3] = {kind_name(1), kind_name(2), kind_name(3)};
    const t_consolemenu_item items[3] = {
        {1, names[0].c_str()}, {2, names[1].c_str()}, {3, names[2].c_str()}};
    const int32_t chosen = consolemenu_popup(items, 3, screen_rect_of(x->kindlabel, view));
    // Choosing the kind the row already has keeps its value; only a real change goes on.
    if (chosen < 1 || chosen > 3 || chosen == x->kind) return;
    x->kind = chosen;
    // A value of the old kind means nothing to the new one, so the row falls back to "Any" and
    // stops following the tab.
    atom_setlong(&x->value, any_value);
    x->thispatcher = 0;
    show_row(x);
}

void value_menu(t_searchrow *x, t_object *view)
{
    std::vector<std::string> texts;
    std::vector<t_atom> values;
    std::vector<t_consolemenu_item> items;
    // Mirrors the test in value_items, so that item 2 is known to be the tab's patcher when the
    // choice is read.
    const bool withthis = x->kind == 2 && this_patcher_of(x->controller) != nullptr;
    try {
        texts.push_back(str_tr("Any"));
        value_items(x, texts, values);
        // Runs only once texts is complete: a later push_back could move the strings and leave the
        // items with dangling pointers.
        for (size_t i = 0; i < texts.size(); ++i)
            items.push_back({int32_t(i + 1), texts[i].c_str()});
    } catch (...) {
        // The row hasn't been touched yet, so running out of memory just means that no menu opens.
        return;
    }
    const int32_t chosen = consolemenu_popup(items.data(), int32_t(items.size()),
                                             screen_rect_of(x->valuelabel, view));
    if (chosen <= 0 || size_t(chosen) > items.size()) return;
    if (chosen == 1) {
        atom_setlong(&x->value, any_value);
    } else {
        // Item numbers start at 1 and "Any" has no entry in values, hence the 2: item 2 is
        // values[0], item 5 is values[3].
        x->value = values[size_t(chosen - 2)];
    }
    x->thispatcher = withthis && chosen == 2 ? 1 : 0;
    show_row(x);
}

void *row_mousedown(t_searchrow *x, t_object *catcher, t_object *view, double, double,
                    long) noexcept
{
    t_zolwindowcontroller *c = x->controller;
    if (!c || c->menubusy) return nullptr;
    // The flag belongs to the controller, so while one menu is up a click on any of its rows is
    // ignored and no second menu opens.
    c->menubusy = 1;
    if (catcher == x->kindclick) kind_menu(x, view);
    if (catcher == x->valueclick) value_menu(x, view);
    c->menubusy = 0;
    return nullptr;
}

void delete_task(t_searchrow *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (x->controller) object_method(&x->controller->ob, gensym("deletesearchrow"), x);
}

void *row_mouseup(t_searchrow *x, t_object *catcher, t_object *, double, double, long) noexcept
{
    if (!x->controller) return nullptr;
    if (catcher == x->minusclick) defer_low(x, as_method(delete_task), nullptr, 0, nullptr);
    // Inserting frees no box, so unlike deleting it can run inside the click. The new row goes
    // right below this one.
    if (catcher == x->plusclick) object_method(&x->controller->ob, gensym("insertsearchrow"), x);
    return nullptr;
}

void *row_new(t_object *controller) noexcept
{
    auto *x = static_cast<t_searchrow *>(object_alloc(row_class));
    if (!x) return nullptr;
    x->controller = reinterpret_cast<t_zolwindowcontroller *>(controller);
    // A new row is a class row set to "Any" and so filters nothing until the user chooses.
    x->kind = 1;
    atom_setlong(&x->value, any_value);
    build_boxes(x);
    return x;
}

// Leaves the boxes alone: whoever frees a row has to call free_boxes first, as delete_row and the
// failure path of insert_row do.
void row_free(t_searchrow *) noexcept {}

void class_init()
{
    // Runs at each insertion but registers once. row_class is set last, so a failed attempt is
    // simply tried again the next time.
    if (row_class) return;
    t_class *c = class_new("searchrow", as_method(row_new), as_method(row_free),
                           sizeof(t_searchrow), nullptr, ZOL_ARG_OBJ, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(row_mousedown), "clickscreen_mousedown");
    class_addcodemethod(c, as_method(row_mouseup), "clickscreen_mouseup");
    class_register(gensym("nobox"), c);
    row_class = c;
}

void delete_row(t_zolwindowcontroller *c, std::vector<t_searchrow *>::iterator at)
{
    t_searchrow *row = *at;
    // The row leaves the list before its boxes go, so code that walks the rows meanwhile never
    // meets a half-freed one. The iterator is spent after this, which is why the row was read from
    // it first.
    rows_of(c).erase(at);
    free_boxes(row);
    row->controller = nullptr;
    object_free(row);
}

// A null after means the top of the list; a row that isn't in the list inserts nothing. With rows
// A and B, inserting after A gives A, new, B. The caller still has to lay out and show the result.
t_searchrow *insert_row(t_zolwindowcontroller *c, t_searchrow *after)
{
    class_init();
    if (!row_class || !c->searchrows) return nullptr;
    std::vector<t_searchrow *> &rows = rows_of(c);
    auto at = rows.begin();
    if (after) {
        at = std::find(rows.begin(), rows.end(), after);
        if (at == rows.end()) return nullptr;
        ++at;
    }
    t_atom a;
    // The controller travels as the one creation argument and arrives in row_new, which needs it
    // to find the patcher for the boxes.
    atom_setobj(&a, c);
    auto *row = static_cast<t_searchrow *>(object_new_typed(gensym("nobox"), gensym("searchrow"), 1, &a));
    if (!row) return nullptr;
    try {
        rows.insert(at, row);
    } catch (...) {
        // The list could not grow, so the row belongs to nobody and its boxes must go by hand
        // before it does.
        free_boxes(row);
        object_free(row);
        return nullptr;
    }
    return row;
}

void *controller_insertsearchrow(t_zolwindowcontroller *c, t_searchrow *after) noexcept
{
    t_searchrow *row = insert_row(c, after);
    if (!row) return nullptr;
    // Layout comes before show_row, which cuts the label texts to the widths given here. It also
    // moves the rows below the new one down.
    zolwindowcontroller_layout(&c->ob);
    object_method(&c->ob, gensym("searchchanged"), row);
    show_row(row);
    return row;
}

void *controller_deletesearchrow(t_zolwindowcontroller *c, t_searchrow *row) noexcept
{
    if (!c->searchrows) return nullptr;
    std::vector<t_searchrow *> &rows = rows_of(c);
    // Compares pointers without reading the row, so a request for a row that has already left the
    // list ends here and does no harm.
    auto at = std::find(rows.begin(), rows.end(), row);
    if (at == rows.end()) return nullptr;
    delete_row(c, at);
    zolwindowcontroller_layout(&c->ob);
    object_method(&c->ob, gensym("searchchanged"), nullptr);
    return nullptr;
}

// The row in the message is ignored: the filters are always rebuilt from the whole list, which is
// why the delete above can send null.
void *controller_searchchanged(t_zolwindowcontroller *c, t_searchrow *) noexcept
{
    zolwindowcontroller_applyrows(c);
    return nullptr;
}

}  // namespace searchrow_local
}  // namespace

using namespace searchrow_local;

void zolwindowcontroller_addrowmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(controller_insertsearchrow), "insertsearchrow");
    class_addcodemethod(c, as_method(controller_deletesearchrow), "deletesearchrow");
    class_addcodemethod(c, as_method(controller_searchchanged), "searchchanged");
}

// Works from the end, so no remaining row has to move up. The list stays, empty and ready for new
// rows; the filters and the layout are left to the caller.
void zolwindowcontroller_freerows(t_zolwindowcontroller *x) noexcept
{
    if (!x->searchrows) return;
    while (!x->searchrows->empty()) delete_row(x, x->searchrows->end() - 1);
}

void zolwindowcontroller_layoutrows(t_zolwindowcontroller *x, double width) noexcept
{
    if (!x->searchrows) return;
    for (size_t i = 0; i < x->searchrows->size(); ++i) layout_row((*x->searchrows)[i], i, width);
}

void zolwindowcontroller_applyrows(t_zolwindowcontroller *x) noexcept
{
    ZolWindowEventViewerModel *model = x->viewer ? zolviewerbox_rowmodel(x->viewer) : nullptr;
    if (!model || !x->searchrows) return;
    // Starting from none is what makes a deleted or changed row lose its old filter. The list is
    // rebuilt once after the loop, not once for each row.
    model->zolwindowmodel_clearfilters();
    for (t_searchrow *row : *x->searchrows) {
        if (is_any(row)) continue;
        if (row->kind == 1) {
            t_symbol *name = zolwindowcontroller_atomname(&row->value);
            if (name != gensym("")) model->addClassFilter(name);
        } else if (row->kind == 2) {
            // A patcher or object that has been freed gives null here and is passed over, so its
            // row narrows nothing.
            if (t_object *p = value_object(row)) model->addPatcherFilter(p);
        } else if (t_object *o = value_object(row)) {
            model->addObjectFilter(o);
        }
    }
    model->rebuildRows();
    zolviewerbox_refresh(x->viewer);
}

int32_t zolwindowcontroller_rowcount(t_object *controller) noexcept
{
    auto *x = reinterpret_cast<t_zolwindowcontroller *>(controller);
    return x && x->searchrows ? int32_t(x->searchrows->size()) : 0;
}

// Replaces whatever the user had set up with a single object row. The object need not be in the
// console's table, since the value is set directly and not through the menu.
void zolwindowcontroller_filterbyobject(t_object *controller, t_object *object) noexcept
{
    auto *x = reinterpret_cast<t_zolwindowcontroller *>(zolwindowcontroller_check(controller));
    if (!x || !object) return;
    zolwindowcontroller_freerows(x);
    t_searchrow *row = insert_row(x, nullptr);
    if (!row) return;
    zolwindowcontroller_layout(&x->ob);
    show_row(row);
    row->kind = 3;
    atom_setobj(&row->value, object);
    show_row(row);
}

// With a null patcher nothing changes and the answer is false. It is true even when the patcher is
// the one already set.
bool zolwindowcontroller_followtab(t_zolwindowcontroller *x, t_object *patcher) noexcept
{
    bool changed = false;
    if (x->searchrows && patcher)
        for (t_searchrow *row : *x->searchrows) {
            if (!row->thispatcher) continue;
            atom_setobj(&row->value, patcher);
            // Sets the label alone instead of calling show_row, which would apply all the filters
            // for each row; they are applied once at the end.
            set_label(row->valuelabel, value_text(row));
            changed = true;
        }
    if (x->thispatcher && patcher && x->viewer) {
        if (ZolWindowEventViewerModel *model = zolviewerbox_rowmodel(x->viewer)) {
            model->setSinglePatcher(patcher);
            changed = true;
        }
    }
    if (changed) zolwindowcontroller_applyrows(x);
    return changed;
}

// Goes from the object to its patcher, that patcher's first view, the sidebar the view answers
// with, and the sidebar's owner. If a step yields nothing, or the owner is no console controller,
// no filter changes.
void zolwindowcontroller_showobject(t_object *object) noexcept
{
    t_object *patcher = nullptr;
    if (!object || object_obex_lookup(object, gensym("#P"), &patcher) != ZOL_ERR_NONE || !patcher)
        return;
    t_object *view = jpatcher_get_firstview(patcher);
    if (!view) return;
    auto *sidebar = static_cast<t_object *>(object_method(view, gensym("keepopenzolsidebar")));
    if (!sidebar || !liveobject_check(sidebar)) return;
    auto *owner = static_cast<t_object *>(object_attr_getobj(sidebar, gensym("owner")));
    if (zolwindowcontroller_check(owner)) zolwindowcontroller_filterbyobject(owner, object);
}

int32_t zolwindowcontroller_rowkind(t_object *controller, int32_t index, t_atom *value) noexcept
{
    auto *x = reinterpret_cast<t_zolwindowcontroller *>(zolwindowcontroller_check(controller));
    // The sign is tested before the cast, as a negative index would turn into a huge size_t. The
    // answer 0 can't be mistaken for a kind, since those start at 1, and *value is then left
    // untouched.
    if (!x || !x->searchrows || index < 0 || size_t(index) >= x->searchrows->size()) return 0;
    t_searchrow *row = (*x->searchrows)[size_t(index)];
    if (value) *value = row->value;
    return row->kind;
}

t_object *zolwindowcontroller_rowbox(t_object *controller, int32_t index, int32_t which) noexcept
{
    auto *x = reinterpret_cast<t_zolwindowcontroller *>(zolwindowcontroller_check(controller));
    if (!x || !x->searchrows || index < 0 || size_t(index) >= x->searchrows->size()) return nullptr;
    const auto boxes = boxes_of((*x->searchrows)[size_t(index)]);
    return which >= 0 && size_t(which) < boxes.size() ? *boxes[size_t(which)] : nullptr;
}

// Index, kind and null are checked, but not whether the value suits the kind. A symbol in an
// object row, for example, is shown as the label but adds no filter.
void zolwindowcontroller_setrow(t_object *controller, int32_t index, int32_t kind,
                                const t_atom *value) noexcept
{
    auto *x = reinterpret_cast<t_zolwindowcontroller *>(zolwindowcontroller_check(controller));
    if (!x || !x->searchrows || index < 0 || size_t(index) >= x->searchrows->size() || !value ||
        kind < 1 || kind > 3)
        return;
    t_searchrow *row = (*x->searchrows)[size_t(index)];
    row->kind = kind;
    row->value = *value;
    // A value set from outside is fixed, so the row no longer follows the tab.
    row->thispatcher = 0;
    show_row(row);
}
