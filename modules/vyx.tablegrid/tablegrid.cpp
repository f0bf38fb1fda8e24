// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid module's entry and the box class "vyx.tablegrid": construction from the box
   dictionary, the attributes with their deferred row and column counts, the reaction to
   attribute changes, the older box arguments and the state saved with the patcher. The
   stores beside this file hold everything the box shows; the box only drives them. */
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "commands.h"
#include "editor.h"
#include "legacyargs.h"
#include "mouse.h"
#include "paint.h"
#include "savedstate.h"
#include "selection.h"
#include "sources.h"
#include "tablegrid.h"
#include "textfiles.h"
#include "views.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Filled in by ext_main once the class is registered; grid_new passes it to module_box_new for
// every box it makes.
t_class *grid_class = nullptr;

constexpr int32_t box_flags = 0x94F;
constexpr int32_t class_box_flags = 0x102800;
// Largest row or column count. The attributes clip to it, and apply_lines tests it again because a
// pending count can also be written straight into the record, as the signal source does.
constexpr int32_t max_lines = 10000;

t_jbox *jbox_of(tablegrid *x)
{
    return &x->box.z_box;
}

/* Rows and columns: the same steps along either coordinate. */
struct Lines {
    // Pointers to members: count is the number in force, pending the number asked for. Setters
    // write only pending; apply_lines alone carries it over to count here, so the stores are
    // trimmed in the same step as the count changes.
    int32_t tablegrid::*count;
    int32_t tablegrid::*pending;
    // Picks the coordinate to compare, the queue element to set and the selection mode that new
    // lines extend.
    bool columns;
};
constexpr Lines column_lines = {&tablegrid::cols, &tablegrid::pendingcols, true};
constexpr Lines row_lines = {&tablegrid::rows, &tablegrid::pendingrows, false};

/* Clears every entry of fb at or beyond the new count, taking the next handle first. */
void clear_beyond(functionblock *fb, const Lines &lines, int32_t count)
{
    // A store that could not be made is null and has nothing to clear.
    if (!fb) return;
    for (void *h = fb->operations.first(fb); h;) {
        void *following = fb->operations.next(fb, h);
        // Both coordinates are read while the handle is still good, since clearcell may take away
        // the entry it stands for.
        int32_t col = tablegrid_cellcol(fb, h), row = tablegrid_cellrow(fb, h);
        if ((lines.columns ? col : row) >= count) fb->operations.clearcell(fb, col, row);
        h = following;
    }
}

// Brings the count in force to the pending one. It runs from the queue elements on the main
// thread, and directly from grid_new while the box is being built. Shrinking clears what falls
// outside, growing extends a line selection, and both end with a repaint.
void apply_lines(tablegrid *x, const Lines &lines)
{
    int32_t pending = x->*lines.pending;
    // A pending count out of range, or equal to the one in force, changes nothing, so a repeated
    // queue pass costs nothing and does not touch the selection.
    if (pending < 1 || pending > max_lines || pending == x->*lines.count) return;
    // A read-only grid keeps its size unless override is set, which is how grid_new gets saved
    // counts past this guard.
    if (x->readonly && !x->override) return;
    if (pending < x->*lines.count) {
        // Cells of an outside source belong to that source and are left alone; the selection is
        // the box's own store and is trimmed either way.
        if (!x->referenced) clear_beyond(x->cells, lines, pending);
        clear_beyond(x->selection, lines, pending);
    }
    // Worked out before the count is overwritten, as the comparison would come out false
    // afterwards.
    bool grew = pending > x->*lines.count;
    x->*lines.count = pending;
    // New lines join a selected row (or column) without any output.
    int32_t joining = lines.columns ? 3 : 2;
    // Mode 3 selects rows and mode 2 columns, so the test is crosswise: with a row selected, going
    // from 10 to 12 columns must add columns 10 and 11 to the selection. Mode 4, the header
    // selection, is redone for both directions.
    if (grew && (x->selmode == joining || x->selmode == 4)) {
        x->forceselect = 1;
        // No atoms means the current cell, and "__nosend" keeps both the sync outlet and the cell
        // output quiet.
        tablegrid_doselect(x, gensym("__nosend"), 0, nullptr);
    }
    tablegrid_views *v = x->views;
    // The current cell has dropped off the grid: with 5 columns left, a current column of 7 or of
    // 5 gets here, 4 does not.
    if (v && (lines.columns ? v->col : v->row) >= pending) {
        tablegrid_doselect(x, gensym("__nosend"), 0, nullptr);
        t_atom at[3];
        atom_setsym(&at[0], gensym("select"));
        // Read after the select step rather than before it, so the message carries the location as
        // that step left it. The message is sent by hand because "__nosend" has just kept the
        // select step from sending its own.
        atom_setlong(&at[1], v->col);
        atom_setlong(&at[2], v->row);
        tablegrid_syncout(x, gensym("sync"), 3, at);
    }
    tablegrid_view_showcurrentall(v);
    tablegrid_redraw(x);
}

/* The layers are invalidated here, once per queue pass, rather than at every change: a file
   read or "set all" changes thousands of cells before the next repaint. */
void redraw_now(tablegrid *x)
{
    for (const char *layer : {"background_layer", "horz_scroller", "vert_scroller",
                              "tablegrid_grid"})
        jbox_invalidate_layer(tablegrid_object(x), nullptr, gensym(layer));
    // Comes after the layers are invalidated, so that the repaint rebuilds them instead of showing
    // their stored images again.
    jbox_redraw(jbox_of(x));
}

// Only records the wish and sets the queue element; the stores are trimmed later on the main
// thread, whichever thread the attribute was set from.
t_zol_err lines_set(tablegrid *x, const Lines &lines, int32_t ac, t_atom *av)
{
    // While a referenced source is shown its size rules, so a count set by the user is dropped
    // without an error.
    if (x->ref || ac < 1 || !av) return ZOL_ERR_NONE;
    int32_t value = static_cast<int32_t>(atom_getlong(av));
    x->*lines.pending = value;
    // Pending is stored even when it equals the count, which cancels an earlier request: at 10
    // columns, setting 20 and then 10 before the queue runs leaves pending at 10, and the queued
    // pass finds nothing to do.
    if (value != x->*lines.count) qelem_set(lines.columns ? x->colsqelem : x->rowsqelem);
    return ZOL_ERR_NONE;
}

// Follows the attribute getter convention: a buffer with room for one atom is reused, otherwise
// one is allocated, which the caller frees with sysmem_freeptr.
t_zol_err lines_get(tablegrid *x, const Lines &lines, int32_t *ac, t_atom **av)
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (!*av || *ac < 1) *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    // Reports the pending count, so a value just set reads back at once, before the queue has
    // applied it.
    atom_setlong(*av, x->*lines.pending);
    return ZOL_ERR_NONE;
}

t_zol_err cols_set(tablegrid *x, void *, int32_t ac, t_atom *av) noexcept
{
    return lines_set(x, column_lines, ac, av);
}
t_zol_err rows_set(tablegrid *x, void *, int32_t ac, t_atom *av) noexcept
{
    return lines_set(x, row_lines, ac, av);
}
t_zol_err cols_get(tablegrid *x, void *, int32_t *ac, t_atom **av) noexcept
{
    return lines_get(x, column_lines, ac, av);
}
t_zol_err rows_get(tablegrid *x, void *, int32_t *ac, t_atom **av) noexcept
{
    return lines_get(x, row_lines, ac, av);
}

// Stores the mode and selects the last location again, since the same cell covers a different area
// in, say, column mode than in one-cell mode.
t_zol_err selmode_set(tablegrid *x, void *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->selmode = static_cast<int32_t>(atom_getlong(av));
    // Processing the saved attributes calls this setter inside grid_new, before the saved state is
    // restored; the first selection is left to the select step deferred there.
    if (!x->constructing) {
        x->forceselect = 1;
        // Goes through the "sync" selector, so changing the mode also sends the location to synced
        // grids and outputs the cells.
        tablegrid_select(x, x->lastselcol, x->lastselrow);
        tablegrid_redraw(x);
    }
    return ZOL_ERR_NONE;
}

void *grid_new(t_symbol *, int32_t ac, t_atom *av) noexcept;
void grid_free(tablegrid *x) noexcept;

// The selection is a cell store of its own, addressed by the same coordinates as the data, which
// lets clear_beyond trim both in the same way. Columns and rows likewise share one kind of store
// for their definitions.
void make_stores(tablegrid *x)
{
    x->cells = functionblock_new(x, FB_CELLS);
    x->selection = functionblock_new(x, FB_CELLS);
    x->celldefs = functionblock_new(x, FB_CELLDEFS);
    x->coldefs = functionblock_new(x, FB_LINEDEFS);
    x->rowdefs = functionblock_new(x, FB_LINEDEFS);
}

// Builds the box in a fixed order: inlets and outlets, default counts, stores, queue elements and
// clocks, views, then the dictionary's attributes, the counts and the saved state. The attribute
// setters already use the queue elements and stores, so these have to exist before the dictionary
// is processed.
void *grid_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<tablegrid *>(module_box_new(grid_class, box_flags, ac, av, &d));
    if (!x) return nullptr;
    jbox_of(x)->b_firstin = tablegrid_object(x);
    // "#P" is bound to the patcher that is creating the box, so it has to be read during
    // construction.
    x->patcher = gensym("#P")->s_thing;
    // Keeps selmode_set from selecting until the box is complete.
    x->constructing = 1;
    // One signal inlet, the one whose connection tablegrid_dsp64 looks at to decide whether the
    // meter is shown.
    z_jbox_dsp_setup(&x->box, 1);
    x->box.z_misc |= 0x20;
    inlet_new(x, "sync");
    // Outlets are made from right to left, so the cell outlet, made last, is the leftmost.
    // grid_assist numbers them from the left: cells 0, edit 1, sync 2, then dumpout.
    x->dumpout = outlet_new(x, nullptr);
    x->syncout = outlet_new(x, nullptr);
    x->editout = outlet_new(x, nullptr);
    x->cellout = listout(x);
    // The name under which object_obex_dumpout, registered as the "dumpout" method, finds the
    // outlet.
    object_obex_store(x, gensym("dumpout"), static_cast<t_object *>(x->dumpout));
    // Count and pending start equal, so a dictionary without counts leaves nothing to apply. The
    // 10 matches the default given to the attributes.
    x->rows = x->cols = x->pendingrows = x->pendingcols = 10;
    x->selmode = 1;
    make_stores(x);
    x->redrawqelem = qelem_new(x, module_method(redraw_now));
    x->rowsqelem = qelem_new(x, module_method(tablegrid_applyrows));
    x->colsqelem = qelem_new(x, module_method(tablegrid_applycols));
    x->scrollqelem = qelem_new(x, module_method(tablegrid_sendscroll));
    x->vscroll = x->hscroll = 1;
    x->vrepeatclock = clock_new(x, module_method(tablegrid_vrepeat_tick));
    x->vrepeatqelem = qelem_new(x, module_method(tablegrid_vrepeat_scroll));
    x->hrepeatclock = clock_new(x, module_method(tablegrid_hrepeat_tick));
    x->hrepeatqelem = qelem_new(x, module_method(tablegrid_hrepeat_scroll));
    x->views = tablegrid_views_new(x);
    // Calls the setters of the saved attributes; for rows and columns this only fills in the
    // pending counts.
    attr_dictionary_process(x, d);
    // Saved counts are part of the saved state, which comes back whole: the read-only guard
    // is for the user's edits, so they are applied now, past it, rather than by the queue.
    x->override = 1;
    tablegrid_applycols(x);
    tablegrid_applyrows(x);
    // Follows the counts, so that the saved state comes back into a grid that already has its
    // saved size.
    tablegrid_restorestate(x, d);
    x->filename = gensym("");
    tablegrid_editor_setup(x);
    jbox_ready(jbox_of(x));
    x->constructing = 0;
    // In a patcher, messages addressed to "#X" go to the newest object. The binding is undone in
    // grid_free if it still names this box.
    gensym("#X")->s_thing = tablegrid_object(x);
    x->forceselect = 1;
    t_atom origin[2];
    atom_setlong(&origin[0], 0);
    atom_setlong(&origin[1], 0);
    // Deferred to the back of the main queue, so the first output does not leave the box before
    // grid_new has returned. defer_low copies the atoms, so the local array may go out of scope.
    defer_low(x, module_method(tablegrid_doselect), gensym("sync"), 2, origin);
    return x;
}

// Takes the box apart in an order that matters: out of the audio chain first, then views, clocks,
// queue elements and stores, and the box itself last.
void grid_free(tablegrid *x) noexcept
{
    // First, so that the perform routine no longer runs for this box while the things it reads are
    // being freed.
    z_jbox_dsp_free(&x->box);
    tablegrid_views_free(x->views);
    x->views = nullptr;
    // Clocks go before the queue elements, so that no tick is left to set an element already
    // freed.
    for (t_clock *c : {x->vrepeatclock, x->hrepeatclock})
        if (c) object_free(c);
    for (t_qelem *q : {x->vrepeatqelem, x->hrepeatqelem, x->scrollqelem, x->redrawqelem,
                       x->rowsqelem, x->colsqelem})
        if (q) qelem_free(q);
    // Frees the data shown and also any own cells kept aside during metering, which is why the
    // cell store is missing from the list that follows.
    tablegrid_dropsource(x, false);  // a meter first, taken back from the audio thread
    for (functionblock *fb : {x->selection, x->celldefs, x->coldefs, x->rowdefs})
        functionblock_free(fb);
    // A box made later may have taken over the binding, and that one must stay.
    if (gensym("#X")->s_thing == tablegrid_object(x)) gensym("#X")->s_thing = nullptr;
    jbox_free(jbox_of(x));
}

// Corrects the proposed size in place; entries 2 and 3 of the rectangle are width and height. A
// request for 10 by 100 becomes 30 by 100.
t_atom_long grid_oksize(tablegrid *, double *rect, t_symbol *) noexcept
{
    if (rect[2] < 30) rect[2] = 30;
    if (rect[3] < 20) rect[3] = 20;
    return 1;
}

// Hands old-style typed arguments to tablegrid_legacyargs together with the dictionary the box is
// built from.
t_atom_long grid_stdargs(tablegrid *, t_dictionary *d, t_ptr_int ac, t_atom *av) noexcept
{
    tablegrid_legacyargs(d, static_cast<int32_t>(ac), av);
    return 0;
}

void *grid_jsave(tablegrid *x, t_dictionary *d) noexcept
{
    tablegrid_savestate(x, d);
    return nullptr;
}

void grid_focusgained(tablegrid *x, t_object *) noexcept
{
    x->hasfocus = 1;
    tablegrid_redraw(x);
}

void grid_focuslost(tablegrid *x, t_object *) noexcept
{
    x->hasfocus = 0;
}

// Deliberately does nothing, so a "fontfixwidth" message leaves the box's width alone.
void grid_fontfixwidth(tablegrid *) noexcept {}

void grid_refresh(tablegrid *x) noexcept
{
    // Own cells are already in the box and only need painting; a referenced source is asked to
    // update itself. A signal meter leaves ref null, so it too is only repainted here, without
    // starting a new measuring period.
    if (!x->ref)
        tablegrid_redraw(x);
    else if (x->cells)
        x->cells->operations.update(x->cells);
}

void grid_assist(tablegrid *, void *, t_atom_long kind, t_atom_long index, char *text) noexcept
{
    static const char *const inlets[] = {"anything in, bang outputs value", "(list) sync input"};
    static const char *const outlets[] = {"(list) column, row and value",
                                          "(list) edit values for cell", "(list) sync output"};
    const char *chosen = nullptr;
    // An inlet index out of range leaves the text untouched, while an outlet index beyond the
    // third falls through to "dumpout".
    if (kind == 1 && index >= 0 && index < 2) chosen = inlets[index];
    if (kind == 2) chosen = index >= 0 && index < 3 ? outlets[index] : "dumpout";
    if (chosen) std::strcpy(text, chosen);
}

// The lighter repaint: only the cell layer is rebuilt, and the scroll bars and background keep
// their stored images.
void invalidate_grid(tablegrid *x)
{
    jbox_invalidate_layer(tablegrid_object(x), nullptr, gensym("tablegrid_grid"));
    jbox_redraw(jbox_of(x));
}

bool one_of(t_symbol *name, std::initializer_list<const char *> names)
{
    // gensym gives the same pointer for the same text, so comparing pointers is enough.
    for (const char *n : names)
        if (name == gensym(n)) return true;
    return false;
}

// Chooses the cheapest repaint for a changed attribute. The first group can affect scroll bars,
// background or layout and takes the queued redraw of all layers; the second shows only inside the
// cell layer. Names in neither group cause no repaint here.
void attribute_changed(tablegrid *x, t_symbol *name)
{
    if (one_of(name, {"bgcolor", "sccolor", "stcolor", "sgcolor", "bordercolor", "just",
                      "colhead", "rowhead", "vscroll", "hscroll", "border", "grid", "colwidth",
                      "rowheight", "precision"})) {
        tablegrid_redraw(x);
    } else if (one_of(name, {"fontname", "fontsize", "fgcolor", "gridlinecolor", "headercolor",
                             "textcolor", "hcellcolor"})) {
        invalidate_grid(x);
    } else if (name == gensym("color")) {
        int32_t n = 0;
        t_atom *av = nullptr;
        // The general "color" attribute is passed on to "bgcolor", whose own change notice then
        // comes back through this function and triggers the repaint.
        if (object_attr_getvalueof(x, name, &n, &av) == ZOL_ERR_NONE && n > 0)
            object_attr_setvalueof(x, gensym("bgcolor"), n, av);
        // With av null on entry the getter allocates the atoms; they are freed even when the value
        // could not be used.
        if (av) sysmem_freeptr(av);
    }
}

// Reacts to the box's own attribute changes, then passes every message on to jbox_notify, so the
// standard box handling still takes place.
t_zol_err grid_notify(tablegrid *x, t_symbol *s, t_symbol *msg, void *sender,
                      void *data) noexcept
{
    if (msg == gensym("editcell")) post("cell edit request");
    if (msg == gensym("attr_modified") && data) {
        // For "attr_modified" the data is the attribute object, which is asked for its name.
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name) attribute_changed(x, name);
    }
    return jbox_notify(jbox_of(x), s, msg, sender, data);
}

/* One attribute of the table: its record field, look and range. */
struct Look {
    const char *category;
    const char *label;
    // With paint set, the attribute is marked so that the box is redrawn when it changes; basic
    // lists it among the inspector's basic attributes.
    bool paint;
    bool basic;
};

// Describes an attribute already added to the class, as it is looked up by name. Each one that
// passes through here is also marked to be saved with the patcher.
void look(t_class *c, const char *name, const Look &l)
{
    module_attr_setsymbol(c, name, "category", gensym_tr(l.category));
    module_attr_setsymbol(c, name, "label", gensym_tr(l.label));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    if (l.paint) class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    if (l.basic) class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
}

/* A clip range; a bound that is not set leaves that side open. */
struct Range {
    double min, max;
    bool has_min, has_max;
};
constexpr Range between(double min, double max)
{
    return {min, max, true, true};
}
// The maximum of 0 is a filler: has_max is false, so the clip filter ignores it.
constexpr Range at_least(double min)
{
    return {min, 0, true, false};
}
constexpr Range unclipped = {0, 0, false, false};

// Adds an integer attribute stored at offset in the record. The clip filter goes on the attribute
// object, while look, default and style come after class_addattr because they find the attribute
// by name. Without a getter or setter, the field is read and written directly.
void add_long(t_class *c, const char *name, size_t offset, const char *fallback, Range range,
              const Look &l, const char *style = nullptr, method getter = nullptr,
              method setter = nullptr)
{
    t_object *a = attr_offset_new(name, gensym("long"), 0, getter, setter,
                                  static_cast<int32_t>(offset));
    if (range.has_min || range.has_max)
        attr_addfilter_clip(a, range.min, range.max, range.has_min, range.has_max);
    class_addattr(c, a);
    look(c, name, l);
    class_attr_addattr_parse(c, name, "default", gensym("long"), 0, fallback);
    if (style) module_attr_setsymbol(c, name, "style", gensym(style));
}

// The attribute's value is the position of the text in the list: for "selmode", "Column" is 2. The
// order is therefore part of the saved format and of the comparisons in apply_lines. At most 8
// texts fit; the longest list here has 6.
void add_enum(t_class *c, const char *name, std::initializer_list<const char *> texts)
{
    module_attr_setsymbol(c, name, "style", gensym("enumindex"));
    t_atom names[8];
    int32_t n = 0;
    for (const char *t : texts) atom_setsym(&names[n++], gensym_tr(t));
    class_attr_addattr_atoms(c, name, "enumvals", gensym("atom"), 0, n, names);
}

/* An invisible older name of the colour, taking 0-255 components, made from a copy of the
   colour's attribute before it gains its look, so the alias is neither shown nor saved. */
void add_alias(t_class *c, t_object *colour, const char *name, const char *alias)
{
    auto *copy = static_cast<t_object *>(object_clone(colour));
    if (!copy) return;
    object_method(copy, gensym("setname"), gensym(alias));
    // The clone keeps the field offset of the original, so both names write the same colour; only
    // the setter differs.
    object_method(copy, gensym("setmethod"), gensym("set"),
                  module_method(jgraphics_attr_setrgb_alias));
    if (class_addattr(c, copy) != ZOL_ERR_NONE) {
        // The class owns the copy only once it has been added, so a refused one is freed here.
        object_free(copy);
        return;
    }
    module_attr_setsymbol(c, alias, "alias", gensym(name));
    class_attr_addattr_parse(c, alias, "invisible", gensym("long"), 0, "1");
}

// Adds a colour of four doubles, red, green, blue and alpha from 0 to 1, the order in which the
// fallback text gives them. The offset must point to an array of four doubles.
void add_colour(t_class *c, const char *name, const char *alias, size_t offset,
                const char *fallback, const Look &l)
{
    t_object *colour = attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                             module_method(jgraphics_attr_setrgba), 0,
                                             static_cast<int32_t>(offset));
    class_addattr(c, colour);
    add_alias(c, colour, name, alias);
    look(c, name, l);
    module_attr_setsymbol(c, name, "style", gensym("rgba"));
    class_attr_addattr_parse(c, name, "default", gensym("float64"), 0, fallback);
}

void add_attributes(t_class *c)
{
    using G = tablegrid;
    // Rows and columns have their own getter and setter, so the count in the record is never
    // written directly by the attribute and changes only in apply_lines.
    add_long(c, "rows", offsetof(G, rows), "10", between(1, max_lines),
             {"Structure", "Number of Rows", true, true}, nullptr, module_method(rows_get),
             module_method(rows_set));
    add_long(c, "cols", offsetof(G, cols), "10", between(1, max_lines),
             {"Structure", "Number of Columns", true, true}, nullptr, module_method(cols_get),
             module_method(cols_set));
    add_long(c, "colwidth", offsetof(G, colwidth), "66", at_least(5),
             {"Structure", "Default Column Width", true, true});
    add_long(c, "rowheight", offsetof(G, rowheight), "18", between(5, 500),
             {"Structure", "Default Row Height", true, true});
    add_long(c, "rowhead", offsetof(G, rowhead), "0", between(0, 1),
             {"Structure", "Show Row Header", true, false}, "onoff");
    add_long(c, "colhead", offsetof(G, colhead), "0", between(0, 1),
             {"Structure", "Show Column Header", true, false}, "onoff");
    add_long(c, "border", offsetof(G, border), "1", between(0, 1),
             {"Appearance", "Draw Border", true, true}, "onoff");
    add_long(c, "grid", offsetof(G, grid), "1", between(0, 1),
             {"Appearance", "Draw Grid", true, true}, "onoff");
    add_long(c, "precision", offsetof(G, precision), "2", between(0, 10),
             {"Appearance", "Displayed Float Precision", true, false});
    add_long(c, "just", offsetof(G, just), "0", between(0, 2),
             {"Appearance", "Justification", true, false});
    add_enum(c, "just", {"Left", "Center", "Right"});
    add_long(c, "vscroll", offsetof(G, vscroll), "1", between(0, 1),
             {"Appearance", "Display Scrollbar - Vert", false, false}, "onoff");
    add_long(c, "hscroll", offsetof(G, hscroll), "1", between(0, 1),
             {"Appearance", "Display Scrollbar - Horz", false, false}, "onoff");
    struct Colour {
        const char *name;
        const char *alias;
        size_t offset;
        const char *fallback;
        const char *label;
        bool basic;
    };
    const Colour colours[] = {
        {"fgcolor", "frgb", offsetof(G, fgcolor), "0. 0. 0. 1.", "Default Foreground Color", true},
        {"bgcolor", "brgb", offsetof(G, bgcolor), "1. 1. 1. 1.", "Default Background Color", true},
        {"sccolor", "scrgb", offsetof(G, sccolor), "1. 1. 1. 1.",
         "Scroller Background Color", false},
        {"sgcolor", "sgrgb", offsetof(G, sgcolor), "0.96 0.96 0.98 1.0",
         "Scroller Gutter Color", false},
        {"stcolor", "strgb", offsetof(G, stcolor), "0.8 0.8 0.9 1.0",
         "Scroller Thumb Color", false},
        {"gridlinecolor", "rgb1", offsetof(G, gridlinecolor), "0.5 0.5 0.5 1.",
         "Grid Color", false},
        {"bordercolor", "rgb2", offsetof(G, bordercolor), "0.5 0.5 0.5 1.", "Border Color", false},
        {"headercolor", "rgb3", offsetof(G, headercolor), "0.7 0.7 0.7 1.", "Header Color", false},
        {"textcolor", "rgb4", offsetof(G, textcolor), "0. 0. 0. 1.", "Header Text Color", false},
        {"hcellcolor", "rgb5", offsetof(G, hcellcolor), "0.82 0.82 0.9 1.",
         "Selection Background Color", false},
    };
    for (const Colour &k : colours)
        add_colour(c, k.name, k.alias, k.offset, k.fallback, {"Color", k.label, true, k.basic});
    add_long(c, "fblend", offsetof(G, fblend), "0", between(0, 100),
             {"Color", "Foreground blending %", true, false});
    add_long(c, "bblend", offsetof(G, bblend), "0", between(0, 100),
             {"Color", "Background blending %", true, false});
    add_long(c, "selmode", offsetof(G, selmode), "1", between(0, 5),
             {"Modes", "Selection Mode", false, false}, nullptr, nullptr,
             module_method(selmode_set));
    // The order fixes the numbers: apply_lines relies on 2 for columns, 3 for rows and 4 for the
    // headers.
    add_enum(c, "selmode",
             {"No Selection", "One Cell", "Column", "Row", "Header Select", "Inline Edit"});
    add_long(c, "outmode", offsetof(G, outmode), "0", between(0, 2),
             {"Modes", "Output Mode", false, false});
    add_enum(c, "outmode", {"Individual cells", "As one list", "As one symbol"});
    add_long(c, "savemode", offsetof(G, savemode), "0", between(0, 1),
             {"Modes", "Save Cell Data with Patcher?", false, true}, "onoff");
    add_long(c, "datadirty", offsetof(G, datadirty), "0", between(0, 1),
             {"Modes", "Mark Patcher Dirty When Cell Data Changes?", false, false}, "onoff");
    add_long(c, "hsync", offsetof(G, hsync), "1", between(0, 1),
             {"Modes", "Sync Horizontal?", false, false}, "onoff");
    add_long(c, "vsync", offsetof(G, vsync), "1", between(0, 1),
             {"Modes", "Sync Vertical?", false, false}, "onoff");
    add_long(c, "selsync", offsetof(G, selsync), "1", between(0, 1),
             {"Modes", "Sync Selection?", false, false}, "onoff");
    add_long(c, "readonly", offsetof(G, readonly), "0", between(0, 1),
             {"Modes", "Read Only", false, false}, "onoff");
    add_long(c, "automouse", offsetof(G, automouse), "1", between(0, 1),
             {"Modes", "Scroll/Select Cells With Drag", false, false}, "onoff");
    // Has its own setter because the audio thread reads the symbol during every perform call, so
    // it must be stored atomically.
    class_addattr(c, attr_offset_new("signalmode", gensym("symbol"), 0, nullptr,
                                     module_method(tablegrid_signalmode_set),
                                     static_cast<int32_t>(offsetof(G, signalmode))));
    look(c, "signalmode", {"Modes", "Signal Analysis Mode", false, false});
    module_attr_setsymbol(c, "signalmode", "style", gensym("enum"));
    // These names have to match the four that the signal source interns; any other symbol selects
    // no measurement, and the cells then show 0.
    class_attr_addattr_parse(c, "signalmode", "enumvals", gensym("symbol"), 0,
                             "monitor peak average rms");
    class_attr_addattr_parse(c, "signalmode", "default", gensym("symbol"), 0, "monitor");
    class_addattr(c, attr_offset_new("signalusecols", gensym("char"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(G, signalusecols))));
    look(c, "signalusecols", {"Modes", "Signals Use Columns", false, false});
    module_attr_setsymbol(c, "signalusecols", "style", gensym("onoff"));
    class_attr_addattr_parse(c, "signalusecols", "default", gensym("char"), 0, "0");
    // Not clipped, so 0 and negative values get through; the meter's display then does not set its
    // clock again after a tick.
    add_long(c, "interval", offsetof(G, interval), "250", unclipped,
             {"Performance", "Coll/Matrix Display Interval (ms)", false, false});
    // Inherited from the box class. It is hidden and not saved because its value is copied to
    // "bgcolor", which is saved in its place.
    class_attr_addattr_parse(c, "color", "invisible", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "color", "save", gensym("long"), 0, "0");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("float64"), 0,
                             "0. 0. 200. 200.");
}

void grid_freepatcherview(tablegrid *x, t_object *patcherview) noexcept
{
    tablegrid_view_free(x->views, patcherview);
}

/* The pointer methods stay off the reference page. */
void undocumented(t_class *c, const char *selector)
{
    // Finds the method by its selector, so it has to be added to the class before this call.
    t_object *m = class_getmethod_object(c, gensym(selector));
    t_atom one;
    atom_setlong(&one, 1);
    if (m) object_addattr(m, attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one));
}

void grid_enter(tablegrid *x) noexcept
{
    tablegrid_editor_commit(x->views);
}

void add_methods(t_class *c)
{
    // ZOL_ARG_CANT marks methods that the system calls with its own C signature and a patch cord
    // cannot reach. Each argument list has to end in 0, and the types named must match the
    // parameters of the function.
    class_addmethod(c, module_method(grid_freepatcherview), "freepatcherview", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tablegrid_paint_message), "paint", ZOL_ARG_CANT, 0);
    for (const auto &[selector, m] :
         {std::pair{"mousedown", module_method(tablegrid_mousedown)},
          std::pair{"mousedrag", module_method(tablegrid_mousedrag)},
          std::pair{"mouseup", module_method(tablegrid_mouseup)},
          std::pair{"mousewheel", module_method(tablegrid_mousewheel)}}) {
        class_addmethod(c, m, selector, ZOL_ARG_CANT, 0);
        undocumented(c, selector);
    }
    class_addmethod(c, module_method(tablegrid_key), "key", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tablegrid_keyfilter), "keyfilter", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_enter), "enter", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_jsave), "jsave", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_focusgained), "focusgained", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_focuslost), "focuslost", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_oksize), "oksize", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(object_obex_dumpout), "dumpout", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_fontfixwidth), "fontfixwidth", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_refresh), "refresh", 0);
    class_addmethod(c, module_method(grid_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(grid_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tablegrid_select_message), "select", ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(tablegrid_clear_message), "clear", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_append_message), "append", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_prepend_message), "prepend", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_bang_message), "bang", 0);
    class_addmethod(c, module_method(tablegrid_set_message), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_list_message), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_mode_message), "mode", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_text_message), "text", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_sync_message), "sync", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_cell_message), "cell", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_col_message), "col", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_row_message), "row", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_rowblend_message), "rowblend", ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(tablegrid_send_message), "send", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tablegrid_dump_message), "dump", 0);
    class_addmethod(c, module_method(tablegrid_refer_message), "refer", ZOL_ARG_SYM, 0);
    class_addmethod(c, module_method(tablegrid_deref_message), "deref", 0);
    class_addmethod(c, module_method(tablegrid_vyxmatrix_message), "vyx_matrix", ZOL_ARG_GIMME,
                    0);
    class_addmethod(c, module_method(tablegrid_plane_message), "plane", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(tablegrid_vyxderef_message), "vyx_deref", 0);
    class_addmethod(c, module_method(tablegrid_dsp64), "dsp64", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tablegrid_write_message), "write", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, module_method(tablegrid_read_message), "read", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, module_method(tablegrid_writeagain_message), "writeagain", 0);
}

}  // namespace

// Cheap enough to call after every change: setting an element that is already set adds nothing, so
// a thousand calls before the next queue pass lead to one redraw_now.
void tablegrid_redraw(tablegrid *x) noexcept
{
    if (x->redrawqelem) qelem_set(x->redrawqelem);
}

// Routine of the columns' queue element, also called directly by grid_new, which needs the count
// in force before it restores the saved cells.
void tablegrid_applycols(tablegrid *x) noexcept
{
    apply_lines(x, column_lines);
}

void tablegrid_applyrows(tablegrid *x) noexcept
{
    apply_lines(x, row_lines);
}

// Entry point, run once when the module is loaded. The source kinds are set up before a box can
// exist, which also interns the symbol the perform routine compares with. Methods, signal support
// and attributes are added before class_register makes the class available to patchers.
extern "C" ZOL_API void ext_main(void *) noexcept
{
    module_common_init();
    tablegrid_sources_setup();
    t_class *c = module_box_class_new("vyx.tablegrid", module_method(grid_new),
                                      module_method(grid_free), sizeof(tablegrid), class_box_flags);
    add_methods(c);
    class_dspinitjbox(c);
    add_attributes(c);
    class_register(gensym("box"), c);
    grid_class = c;
}
