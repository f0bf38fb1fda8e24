// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI Setup window's box ("deviceviewer") and its rows ("devdisplay"). The ports are the
   registry's records, read and written in place; a change is told to the registry, so the MIDI
   objects that use the port hear of it. Values from the registry or a cell that are out of
   range (an abbreviation outside 0 to 26, an offset not a multiple of 16) are clamped in the
   cells, never shown or stored raw. Main thread. */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/dataviewbox.h"
#include "ui/windows/midisetup/midisetup_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_jdataview.h"
#include "zol_jgraphics.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"
#include "zol_sysmidi.h"
#include "zol_translation.h"

namespace {
namespace devviewer {

// The table view holds opaque row pointers and asks this box, by message name, for the text,
// value, menu and editor of a cell, and sends edits back the same way. A row pointer is a
// t_devdisplay, which build_rows makes for a port and row_of checks before use. Letter and offset
// edits are written into the port here and announced by tell_registry; the two switches go to the
// registry through registry_switch. Arrays of two are indexed by direction. delete_port and
// deviceviewer_rebuild take rows out of the table before freeing them, and viewer_free frees the
// table first.
constexpr int32_t box_flags = 71;  // no border, grows both ways
constexpr int letters = 26;
constexpr int offsets = 20;  // 0, 16 ... 304

// One table row; its address is the t_rowref handed to the table view. The port is only pointed
// at, so freeing a row leaves the port's record alone.
struct t_devdisplay {
    t_object ob;
    t_sysmidi_port *port;
    // Leads redraw_row back to the table. The viewer frees its own rows, so it outlives them and
    // the pointer needs no attachment.
    t_object *viewer;
    int32_t direction;  // 1 input, 0 output
    int32_t highlight;
};

struct t_deviceviewer {
    t_jbox box;
    t_object *dv;  // the table view; owned
    double rowheight;
    double brgba[4];
    double frgba[4];
    std::vector<t_devdisplay *> *rows[2];  // [0] outputs, [1] inputs; owned with their rows
    // Null when the table could not be made; build_rows then keeps its rows without adding them to
    // a table.
    t_jdataview_section *section[2];
    t_object *registry;
    // The registry's lists as build_rows last fetched them; nothing here frees them.
    t_linklist *ports[2];
};

t_class *viewer_class = nullptr;
t_class *display_class = nullptr;
t_object *current_viewer = nullptr;

// An out-of-range letter becomes 0, meaning none, instead of the nearest letter: 3 stays 3 ("c"),
// while 30 and -1 both give 0.
int clamped_abbrev(const t_sysmidi_port *p)
{
    return p->abbrev < 0 || p->abbrev > letters ? 0 : p->abbrev;
}

// Gives the place in the offset menu, not the offset. Integer division drops any remainder and the
// clamp bounds the rest: 48 gives 3, 40 gives 2 (shown as 32), and 400 gives 25, clamped to 19
// (shown as 304).
int clamped_offset_index(const t_sysmidi_port *p)
{
    return std::clamp(p->offset / 16, 0, offsets - 1);
}

// Turns the table's opaque pointer back into a row, or null when it is null, of another class or
// without a port. The cell methods go through here, so a non-null result means that d->port can be
// read without a further test.
t_devdisplay *row_of(t_rowref row)
{
    auto *d = reinterpret_cast<t_devdisplay *>(row);
    return d && object_classname(d) == gensym("devdisplay") && d->port ? d : nullptr;
}

// build_rows calls this directly, with real pointers as arguments, so display_class has to be set
// first; deviceviewer_initclasses does that before it registers the viewer class.
void *display_new(t_sysmidi_port *port, t_object *viewer, t_atom_long direction) noexcept
{
    auto *d = static_cast<t_devdisplay *>(object_alloc(display_class));
    if (!d) return nullptr;
    d->port = port;
    d->viewer = viewer;
    d->direction = direction ? 1 : 0;
    // The unique name lets any number of rows be registered side by side in "nobox"; display_free
    // takes the registration back.
    object_register(gensym("nobox"), symbol_unique(), d);
    return d;
}

void display_free(t_devdisplay *d) noexcept
{
    object_unregister(d);
}

void *display_notify(t_devdisplay *, t_symbol *, t_symbol *, void *, void *) noexcept
{
    return nullptr;
}

// Frees the rows and their vectors but does not tell the table, so the table must have dropped the
// rows or be gone already. The pointers are set to null, which makes a second call harmless, such
// as viewer_free after a build that threw.
void free_rows(t_deviceviewer *x)
{
    for (auto *&list : x->rows) {
        if (!list) continue;
        for (t_devdisplay *d : *list) object_free(d);
        delete list;
        list = nullptr;
    }
}

// Makes one row for each listed port that is not marked, and adds it to the table section of its
// direction. The vectors are replaced without being freed, so free_rows has to run before any
// later call. May throw std::bad_alloc; both callers catch it and free what was built.
void build_rows(t_deviceviewer *x)
{
    x->registry = sysmidi_getinstance();
    // Both vectors exist before the first row is made, so each direction has a list, possibly
    // empty, even when there is no registry or it returns no ports.
    for (int dir = 0; dir < 2; ++dir) {
        x->rows[dir] = new std::vector<t_devdisplay *>;
        x->ports[dir] = x->registry ? static_cast<t_linklist *>(object_method(
                                          x->registry, gensym(dir ? "getinports" : "getoutports")))
                                    : nullptr;
    }
    // Inputs are filled before outputs, the same order in which make_table creates the sections.
    for (int dir : {1, 0}) {
        t_linklist *list = x->ports[dir];
        const t_atom_long n = list ? linklist_getsize(list) : 0;
        for (t_atom_long i = 0; i < n; ++i) {
            auto *port = static_cast<t_sysmidi_port *>(linklist_getindex(list, i));
            if (!port || port->marked) continue;
            auto *d = static_cast<t_devdisplay *>(display_new(port, &x->box.b_ob, dir));
            if (!d) continue;
            x->rows[dir]->push_back(d);
            if (x->dv && x->section[dir])
                jdataview_addrowtosection(x->dv, x->section[dir], reinterpret_cast<t_rowref>(d));
        }
    }
}

// The table caches nothing that is updated here; it is only told to draw the row again, and it
// then asks for the cell texts and values anew.
void redraw_row(t_devdisplay *d)
{
    auto *x = reinterpret_cast<t_deviceviewer *>(d->viewer);
    if (x->dv) jdataview_redrawrow(x->dv, reinterpret_cast<t_rowref>(d));
}

// Call it after the port's field has been written, since it passes the port itself and listeners
// read the new value from there. The direction travels as a pointer-sized integer because
// object_method takes untyped arguments.
void tell_registry(t_devdisplay *d)
{
    if (t_object *registry = sysmidi_getinstance())
        object_method(registry, gensym("updateobjects"), d->port,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(d->direction)));
    redraw_row(d);
}

// Writes the text for the name, letter and offset columns. For any other column, the two checkbox
// columns included, the buffer is left untouched.
void *viewer_getcelltext(t_deviceviewer *, t_symbol *column, t_rowref row, char *buffer,
                         t_atom_long size) noexcept
{
    t_devdisplay *d = row_of(row);
    // The size has to be positive before it is cast to size_t, where a negative number would turn
    // into a huge limit.
    if (!d || !buffer || size <= 0) return nullptr;
    char text[64] = "";
    const t_sysmidi_port *p = d->port;
    if (column == gensym("name")) {
        // Written straight into the caller's buffer, so a long port name is cut only at the
        // caller's size and not at the 64 characters of the local text.
        std::snprintf(buffer, size_t(size), "%s", p->name ? p->name->s_name : "");
        return nullptr;
    }
    if (column == gensym("abbrev")) {
        const int a = clamped_abbrev(p);
        // Letters are stored from 1, so 1 shows "a", 3 shows "c" and 26 shows "z"; 0 shows a dash.
        if (a == 0) std::snprintf(text, sizeof text, "-");
        else std::snprintf(text, sizeof text, "%c", char('a' + a - 1));
    } else if (column == gensym("offset")) {
        std::snprintf(text, sizeof text, "%d", clamped_offset_index(p) * 16);
    } else {
        return nullptr;
    }
    std::snprintf(buffer, size_t(size), "%s", text);
    return nullptr;
}

// Gives the cell's value as the editors use it: 0 or 1 for a checkbox, the item's index for a
// menu. A port with offset 48 answers 3, the index of item 48 in the offset menu. The count stays
// 0 when there is no value to give, as for the name column.
void *viewer_getcellvalue(t_deviceviewer *, t_symbol *column, t_rowref row, t_atom_long *count,
                          t_atom *value) noexcept
{
    t_devdisplay *d = row_of(row);
    if (!count) return nullptr;
    *count = 0;
    if (!d || !value) return nullptr;
    const t_sysmidi_port *p = d->port;
    t_atom_long v = 0;
    if (column == gensym("offset")) v = clamped_offset_index(p);
    else if (column == gensym("abbrev")) v = clamped_abbrev(p);
    else if (column == gensym("enable")) v = p->enabled ? 1 : 0;
    else if (column == gensym("mappingenable")) v = p->mapping ? 1 : 0;
    else return nullptr;
    atom_setlong(value, v);
    *count = 1;
    return nullptr;
}

// Whether a port of that direction (the row's own included) has the letter.
bool letter_taken(t_deviceviewer *x, int direction, int letter)
{
    // Compares clamped letters, so a port whose stored letter is out of range counts as having
    // none and blocks no menu item.
    if (!x->rows[direction]) return false;
    for (t_devdisplay *d : *x->rows[direction])
        if (clamped_abbrev(d->port) == letter) return true;
    return false;
}

// The count comes in as the room in items and goes out as the number written. The position of an
// item is the value that the matching setvalue method receives, so the order here and the
// arithmetic there must change together.
void *viewer_getcellmenu(t_deviceviewer *x, t_symbol *column, t_rowref row, t_atom_long *count,
                         t_atom *items, char **flags, t_atom_long *) noexcept
{
    t_devdisplay *d = row_of(row);
    if (!count) return nullptr;
    const t_atom_long room = *count;
    *count = 0;
    if (!d || !items) return nullptr;
    // The menu needs 27 places, one for "no letter" and 26 for the letters. With less room the
    // menu stays empty instead of being cut short.
    if (column == gensym("abbrev") && room >= letters + 1) {
        // One byte per item, 1 for one that can be chosen. When the allocation fails the menu is
        // still filled, just without these flags.
        char *enabled = static_cast<char *>(sysmem_newptr(letters + 1));
        atom_setsym(&items[0], gensym("_"));
        // Clearing the letter is possible at any time, since any number of ports may have none.
        if (enabled) enabled[0] = 1;
        for (int i = 1; i <= letters; ++i) {
            const char letter[2] = {char('a' + i - 1), 0};
            atom_setsym(&items[i], gensym(letter));
            // Letters are kept apart within one direction only: an input and an output may both
            // use "c". The row's own letter is disabled as well.
            if (enabled) enabled[i] = letter_taken(x, d->direction, i) ? 0 : 1;
        }
        // The array passes to the caller through flags; without a place to put it, it has to be
        // freed here.
        if (flags) *flags = enabled;
        else sysmem_freeptr(enabled);
        *count = letters + 1;
    } else if (column == gensym("offset") && room >= offsets) {
        for (int i = 0; i < offsets; ++i) atom_setlong(&items[i], i * 16);
        *count = offsets;
    }
    return nullptr;
}

void *viewer_checkbox(t_deviceviewer *, t_symbol *, t_rowref, t_atom_long *kind,
                      t_atom_long *options) noexcept
{
    if (kind) *kind = JCOLUMN_COMPONENT_CHECKBOX;
    if (options) *options = 0;
    return nullptr;
}

void *viewer_menu(t_deviceviewer *, t_symbol *, t_rowref, t_atom_long *kind,
                  t_atom_long *options) noexcept
{
    if (kind) *kind = JCOLUMN_COMPONENT_MENU;
    if (options) *options = 9;
    return nullptr;
}

// Reads the first atom of an edit. The separate flag keeps a missing value apart from a real 0,
// which is a valid edit that clears the letter or switches the port off.
t_atom_long value_of(t_atom_long ac, t_atom *av, bool *ok)
{
    *ok = ac >= 1 && av;
    return *ok ? atom_getlong(av) : 0;
}

// The registry's own messages ("portenable", "mappingenable": name, on, is an output) set the
// byte, tell the driver or keep the count of mapped outputs, and tell the MIDI objects.
void registry_switch(t_devdisplay *d, const char *message, t_atom_long on)
{
    t_object *registry = sysmidi_getinstance();
    if (registry && d->port->name) {
        // The third atom is the reverse of d->direction: switching on an input sends its name, 1,
        // 0, and switching on an output sends its name, 1, 1. A port without a name cannot be
        // addressed this way and is only redrawn.
        t_atom args[3];
        atom_setsym(&args[0], d->port->name);
        atom_setlong(&args[1], on ? 1 : 0);
        atom_setlong(&args[2], d->direction == 0 ? 1 : 0);
        object_method_typed(registry, gensym(message), 3, args, nullptr);
    }
    redraw_row(d);
}

void *viewer_enable_setvalue(t_deviceviewer *, t_symbol *, t_rowref row, t_atom_long ac,
                             t_atom *av) noexcept
{
    bool ok = false;
    const t_atom_long v = value_of(ac, av, &ok);
    t_devdisplay *d = row_of(row);
    if (ok && d) registry_switch(d, "portenable", v);
    return nullptr;
}

void *viewer_mapping_setvalue(t_deviceviewer *, t_symbol *, t_rowref row, t_atom_long ac,
                              t_atom *av) noexcept
{
    bool ok = false;
    const t_atom_long v = value_of(ac, av, &ok);
    t_devdisplay *d = row_of(row);
    if (ok && d) registry_switch(d, "mappingenable", v);
    return nullptr;
}

void *viewer_abbrev_setvalue(t_deviceviewer *, t_symbol *, t_rowref row, t_atom_long ac,
                             t_atom *av) noexcept
{
    bool ok = false;
    const t_atom_long v = value_of(ac, av, &ok);
    t_devdisplay *d = row_of(row);
    if (!ok || !d) return nullptr;
    // The value is the menu index, which is also the stored letter number. Clamping happens in the
    // wide type before the cast, so a large value ends at 26 and cannot wrap around in 16 bits.
    d->port->abbrev = int16_t(std::clamp<t_atom_long>(v, 0, letters));
    tell_registry(d);
    return nullptr;
}

void *viewer_offset_setvalue(t_deviceviewer *, t_symbol *, t_rowref row, t_atom_long ac,
                             t_atom *av) noexcept
{
    bool ok = false;
    const t_atom_long v = value_of(ac, av, &ok);
    t_devdisplay *d = row_of(row);
    if (!ok || !d) return nullptr;
    // The inverse of clamped_offset_index: index 3 stores 48, and index 25 is clamped to 19 and
    // stores 304.
    d->port->offset = int16_t(16 * std::clamp<t_atom_long>(v, 0, offsets - 1));
    tell_registry(d);
    return nullptr;
}

void *viewer_textstyle(t_deviceviewer *, t_symbol *, t_rowref row, t_atom_long *style) noexcept
{
    t_devdisplay *d = row_of(row);
    if (style) *style = d && d->highlight ? 2 : 0;
    return nullptr;
}

// The indent level is the return value itself, carried in a pointer-sized integer, and not written
// through an argument.
void *viewer_indentlevel(t_deviceviewer *, t_symbol *, t_rowref) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(1));
}

// Redraws the row of the port with that name and number, in one direction's rows.
void redraw_port(t_deviceviewer *x, int direction, t_sysmidi_port *port)
{
    // Rows are matched by name and number and not by address, so another record describing the
    // same port also finds its row. Names are symbols, so comparing their pointers compares the
    // text.
    if (!port || !x->rows[direction] || !x->dv) return;
    for (t_devdisplay *d : *x->rows[direction])
        if (d->port->name == port->name && d->port->id == port->id)
            jdataview_redrawrow(x->dv, reinterpret_cast<t_rowref>(d));
}

// Here the row is found by the port's address, unlike in redraw_port. The port is compared but
// never read through the argument.
void delete_port(t_deviceviewer *x, int direction, t_sysmidi_port *port)
{
    if (!port || !x->rows[direction]) return;
    auto &list = *x->rows[direction];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->port != port) continue;
        t_devdisplay *d = *it;
        // The row leaves the list first, then the table, and is freed last, because the table
        // still needs a valid pointer to find it. The erase invalidates the iterator, so the
        // function returns instead of going on with the loop.
        list.erase(it);
        if (x->dv && x->section[direction])
            jdataview_deleterowfromsection(x->dv, x->section[direction],
                                           reinterpret_cast<t_rowref>(d));
        object_free(d);
        return;
    }
}

void *viewer_inportupdate(t_deviceviewer *x, t_sysmidi_port *port) noexcept
{
    redraw_port(x, 1, port);
    return nullptr;
}

void *viewer_outportupdate(t_deviceviewer *x, t_sysmidi_port *port) noexcept
{
    redraw_port(x, 0, port);
    return nullptr;
}

void *viewer_inportdeleted(t_deviceviewer *x, t_sysmidi_port *port) noexcept
{
    delete_port(x, 1, port);
    return nullptr;
}

void *viewer_outportdeleted(t_deviceviewer *x, t_sysmidi_port *port) noexcept
{
    delete_port(x, 0, port);
    return nullptr;
}

// Builds the columns and the two sections, and stores the sections in x for build_rows to fill. It
// reads the row height and font from x, so the attributes must have been set before.
t_object *make_table(t_deviceviewer *x)
{
    t_object *dv = jdataview_new();
    if (!dv) return nullptr;
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setheight(dv, static_cast<int32_t>(x->rowheight));
    if (t_symbol *font = object_attr_getsym(x, gensym("fontname")); font && *font->s_name)
        jdataview_setfontname(dv, font);
    jdataview_setfontsize(dv, object_attr_getfloat(x, gensym("fontsize")));
    const struct {
        const char *attribute, *colour;
    } links[] = {
        {"selectcolor", "inspector_selectedrow"},
        {"rowcolor1", "inspector_background"},
        {"rowcolor2", "refbar_stripe2"},
        {"headertextcolor", "zolwindow_posttext"},
        {"headerbgcolor", "inspector_header_background"},
        {"headerlinecolor", "inspector_headerline"},
    };
    // The table above lists the attribute first, but the call takes the colour name before the
    // attribute.
    for (const auto &l : links) jcolor_linkcolor(dv, gensym(l.colour), gensym(l.attribute));
    struct Column {
        const char *name, *label;
        bool translated;
        int32_t width, min, max;
        bool hideable;
        const char *component, *setvalue;
        bool text;
    };
    // The names are the keys that getcelltext, getcellvalue and getcellmenu compare against, and
    // the component and setvalue strings must match methods added in deviceviewer_initclasses. A 0
    // for a width or a limit means that the setter is not called.
    const Column columns[] = {
        {"enable", "On", false, 0, 0, 0, false, "enable_rowcomponent", "enable_setvalue", false},
        {"mappingenable", "Map", false, 0, 0, 0, false, "mapping_rowcomponent",
         "mapping_setvalue", false},
        {"name", "Name", false, 180, 50, 280, true, nullptr, nullptr, true},
        {"abbrev", "Abbrev", true, 140, 0, 0, true, "abbrev_rowcomponent", "abbrev_setvalue",
         true},
        {"offset", "Offset", true, 100, 0, 0, false, "offset_rowcomponent", "offset_setvalue",
         true},
    };
    for (const Column &c : columns) {
        t_jcolumn *column = jdataview_addcolumn(dv, gensym(c.name), nullptr);
        if (!column) continue;
        jcolumn_setlabel(column, c.translated ? gensym_tr(c.label) : gensym(c.label));
        if (c.width) jcolumn_setwidth(column, c.width);
        if (c.min) jcolumn_setminwidth(column, c.min);
        if (c.max) jcolumn_setmaxwidth(column, c.max);
        if (c.hideable) jcolumn_sethideable(column, 1);
        if (c.component) {
            jcolumn_setrowcomponentmsg(column, gensym(c.component));
            jcolumn_setvaluemsg(column, gensym(c.setvalue), nullptr, nullptr);
        }
        if (c.text) {
            jcolumn_setcelltextstylemsg(column, gensym("textstyle"));
            jcolumn_setindentspacing(column, 5);
        }
    }
    x->section[1] = jdataview_newsection(dv, str_tr("Inputs"), nullptr, nullptr, 1, 1);
    x->section[0] = jdataview_newsection(dv, str_tr("Outputs"), nullptr, nullptr, 1, 1);
    return dv;
}

// One colour attribute with its default in two forms: rgba fills the field of a new box, and text
// declares the default on the class. The two must describe the same colour.
struct Colour {
    const char *name;
    size_t offset;
    double rgba[4];
    const char *text;
};
const Colour colours[] = {
    {"brgba", offsetof(t_deviceviewer, brgba), {1, 1, 1, 1}, "1. 1. 1. 1."},
    {"frgba", offsetof(t_deviceviewer, frgba), {0.87, 0.97, 0.89, 1}, "0.87 0.97 0.89 1."},
};

// Needs the box's dictionary as the second argument and makes nothing without it. The order
// matters: defaults, then the saved attributes over them, then the table, which reads those
// attributes, and last the rows, which need the table's sections.
void *viewer_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac > 1 && av && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_deviceviewer *>(object_alloc(viewer_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->rowheight = 18;
    for (const Colour &k : colours)
        std::memcpy(reinterpret_cast<char *>(x) + k.offset, k.rgba, sizeof k.rgba);
    attr_dictionary_process(x, d);
    try {
        x->dv = make_table(x);
        build_rows(x);
    } catch (...) {
        free_rows(x);
    }
    current_viewer = &x->box.b_ob;
    jbox_ready(&x->box);
    return x;
}

// The table goes before the rows, so that it cannot ask for a cell of a freed row, and the box
// itself goes last.
void viewer_free(t_deviceviewer *x) noexcept
{
    if (x->dv) object_free(x->dv);
    x->dv = nullptr;
    free_rows(x);
    if (current_viewer == &x->box.b_ob) current_viewer = nullptr;
    jbox_free(&x->box);
}

template <class F>
void add(t_class *c, F f, const char *name)
{
    class_addcodemethod(c, as_method(f), name);
}

}  // namespace devviewer
}  // namespace

void deviceviewer_initclasses(void) noexcept
{
    using namespace devviewer;
    // viewer_class is set only at the very end, once registration has succeeded, so it also serves
    // as the mark that everything here is done.
    if (viewer_class) return;
    jdataview_initclass();
    t_class *dc = class_new("devdisplay", as_method(display_new), as_method(display_free),
                            sizeof(t_devdisplay), nullptr, ZOL_ARG_CANT, 0);
    if (!dc) return;
    add(dc, display_notify, "notify");
    class_register(gensym("nobox"), dc);
    display_class = dc;
    t_class *c = class_new("deviceviewer", as_method(viewer_new), as_method(viewer_free),
                           sizeof(t_deviceviewer), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, ZOL_JBOX_FONTATTR);
    dataviewbox_addcalls<t_deviceviewer>(c);
    add(c, viewer_getcelltext, "getcelltext");
    add(c, viewer_getcellvalue, "getcellvalue");
    add(c, viewer_getcellmenu, "getcellmenu");
    add(c, viewer_checkbox, "enable_rowcomponent");
    add(c, viewer_checkbox, "mapping_rowcomponent");
    add(c, viewer_menu, "abbrev_rowcomponent");
    add(c, viewer_menu, "offset_rowcomponent");
    add(c, viewer_enable_setvalue, "enable_setvalue");
    add(c, viewer_mapping_setvalue, "mapping_setvalue");
    add(c, viewer_abbrev_setvalue, "abbrev_setvalue");
    add(c, viewer_offset_setvalue, "offset_setvalue");
    add(c, viewer_textstyle, "textstyle");
    add(c, viewer_indentlevel, "getcellindentlevel");
    add(c, viewer_inportupdate, "inportupdate");
    add(c, viewer_outportupdate, "outportupdate");
    add(c, viewer_inportdeleted, "inportdeleted");
    add(c, viewer_outportdeleted, "outportdeleted");
    class_addattr(c, attr_offset_new("dv", gensym("object"), 514, nullptr, nullptr,
                                     offsetof(t_deviceviewer, dv)));
    for (const Colour &k : colours) {
        class_addattr(c, attr_offset_array_new(k.name, gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, k.offset));
        class_attr_addattr_parse(c, k.name, "style", gensym("symbol"), 0, "rgba");
        class_attr_addattr_parse(c, k.name, "default", gensym("atom"), 0, k.text);
    }
    class_addattr(c, attr_offset_new("rowheight", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_deviceviewer, rowheight)));
    class_attr_addattr_parse(c, "rowheight", "default", gensym("atom"), 0, "18");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    viewer_class = c;
}

// The class name is checked before the cast, so an object of another class gives null instead of
// being read as a viewer.
t_object *deviceviewer_table(t_object *viewer) noexcept
{
    return viewer && object_classname(viewer) == gensym("deviceviewer")
               ? reinterpret_cast<devviewer::t_deviceviewer *>(viewer)->dv
               : nullptr;
}

// Does nothing for an object that is not a viewer or has no table. The rows leave their sections
// while they are still valid objects, the table is told of the new count, and only then are the
// rows freed and made again.
void deviceviewer_rebuild(t_object *viewer) noexcept
{
    if (!deviceviewer_table(viewer)) return;
    auto *x = reinterpret_cast<devviewer::t_deviceviewer *>(viewer);
    for (int dir = 0; dir < 2; ++dir) {
        if (!x->rows[dir] || !x->section[dir]) continue;
        std::vector<t_rowref> rows;
        for (auto *d : *x->rows[dir]) rows.push_back(reinterpret_cast<t_rowref>(d));
        if (!rows.empty())
            jdataview_deleterowsfromsection(x->dv, x->section[dir], int32_t(rows.size()),
                                            rows.data());
    }
    jdataview_numrowschanged(x->dv);
    devviewer::free_rows(x);
    try {
        devviewer::build_rows(x);
    } catch (...) {
        // A build that throws partway ends with no rows instead of a partial list.
        devviewer::free_rows(x);
    }
}
