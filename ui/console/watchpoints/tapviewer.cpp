// SPDX-License-Identifier: GPL-3.0-or-later
/* The watchpoint window's viewer box ("tapviewer" of "box"): it owns the table view of the
   watchpoints, one row per "tapdisplay" (the row id is the display), and answers the table's
   cell messages from the watchpoints: the number cell painted in the mode's colour with the row
   menu, the mode menu, the sender, patcher, last message, count and recent history. A mode
   change and a removal are undoable steps of the patcher's edit controller; the removal runs
   from the queue, after the menu that asked for it is gone. Main thread. */
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/uitext/uitext.h"
#include "ui/console/watchpoints/tapwindow_internal.h"
#include "ui/console/wiretap_internal.h"
#include "ui/dataview/dataviewbox.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jcolor.h"
#include "zol_jdataview.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_trace.h"
#include "zol_translation.h"

namespace {

// Table callbacks receive a row pointer, turn it into its display and then its watchpoint, and
// read the current state through the wiretap calls; of the cell contents only the patcher title is
// stored in the row. Making the viewer reads its attributes, builds the table, adds a row per
// existing watchpoint and only then fills current_viewer, through which later watchpoints and
// refreshes arrive. Mode changes and removals are written to the cord's "wiretap_info" attribute,
// not to the watchpoint itself. When a watchpoint goes, its display calls tapviewer_droprow, which
// takes the row out of table and list before freeing it.
constexpr int32_t tapviewer_box_flags = 71;
constexpr int32_t tapviewer_class_flags = 0x42000;
constexpr t_atom_long number_cell_options = 13, action_cell_options = 9;

t_class *tapviewer_class = nullptr;
// Set as the last act of tapviewer_make and cleared first in tapviewer_destroy, so the calls from
// outside never reach a viewer that is half built or half gone.
tapviewer *current_viewer = nullptr;

// The cast holds because add_row hands the display pointer itself to the table as the row id.
tapdisplay *display_of(t_rowref row)
{
    return static_cast<tapdisplay *>(row);
}

// Null both for a null row and for a display without a watchpoint (the attach failed or the
// watchpoint went), so callers need only this one test.
t_object *tap_of_row(t_rowref row)
{
    tapdisplay *d = display_of(row);
    return d ? d->wiretap : nullptr;
}

// gensym gives one symbol per distinct string, so comparing pointers compares names.
bool named(t_symbol *s, const char *name)
{
    return s == gensym(name);
}

// The position here is the menu index, not the mode: "print" sits at index 4 but is mode 5.
// tapviewer_actionindex and tapviewer_actionmode convert between the two and must follow any
// change of this order.
const char *const mode_names[] = {"none", "watch", "break", "break/watch", "print"};

void *tapviewer_make(t_symbol *, int32_t ac, t_atom *av) noexcept;
void tapviewer_destroy(tapviewer *x) noexcept;

// Writes into the caller's buffer, which must hold at least one byte. Before the first message the
// attribute has no atoms and the text stays empty.
void last_message_text(t_object *wiretap, char *text, size_t size)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    text[0] = '\0';
    if (object_attr_getvalueof(wiretap, gensym("lastmessage"), &ac, &av) == ZOL_ERR_NONE &&
        ac > 0 && av) {
        t_atom_long room = static_cast<t_atom_long>(size);
        char *out = text;
        atom_gettext(ac, av, &room, &out, 0);
    }
    // The getter allocates the atom array because av starts as null; it is released here whether
    // or not the text could be made.
    if (av) sysmem_freeptr(av);
}

void *tapviewer_getcelltext(tapviewer *, t_symbol *column, t_rowref row, char *text,
                            t_atom_long size) noexcept
{
    // Besides protecting the write of the terminator, this keeps a negative size from turning into
    // a huge size_t below.
    if (!text || size < 1) return nullptr;
    text[0] = '\0';
    tapdisplay *d = display_of(row);
    t_object *tap = tap_of_row(row);
    if (!tap) return nullptr;
    const size_t room = static_cast<size_t>(size);
    if (named(column, "classname")) {
        t_symbol *name = wiretap_getsendername(tap);
        std::snprintf(text, room, "%s", name ? name->s_name : "");
    } else if (named(column, "value")) {
        last_message_text(tap, text, room);
    } else if (named(column, "patchername")) {
        // d needs no test of its own: tap is non-null only when the display was.
        std::snprintf(text, room, "%s", d->patchertitle ? d->patchertitle->s_name : "");
    } else if (named(column, "count")) {
        std::snprintf(text, room, "%ld", static_cast<long>(wiretap_getcount(tap)));
    } else if (named(column, "history")) {
        wiretap_recenthistory(tap, text, room);
    }
    // The number and action columns match no branch and leave the text empty; the first paints
    // itself and the second shows its value through getcellvalue.
    return nullptr;
}

// Tells the table through handled whether a value was supplied. Only the action column supplies
// one: a watchpoint in mode 5 yields index 4, "print". A row without a watchpoint reads as mode 0
// and yields "none".
void *tapviewer_getcellvalue(tapviewer *, t_symbol *column, t_rowref row, t_atom_long *handled,
                             t_atom *value) noexcept
{
    if (handled) *handled = 0;
    if (!named(column, "action") || !value) return nullptr;
    atom_setlong(value, tapviewer_actionindex(wiretap_getflags(tap_of_row(row))));
    if (handled) *handled = 1;
    return nullptr;
}

// The menus: the row menu of the number cell, the modes of the action cell.
void *tapviewer_getcellmenu(tapviewer *, t_symbol *column, t_rowref row, t_atom_long *count,
                            t_atom *items, char **enabled, t_atom_long *) noexcept
{
    if (!count || !items || !enabled) return nullptr;
    t_object *tap = tap_of_row(row);
    *count = 0;  // the items' room is the table's, larger than either menu
    *enabled = nullptr;
    if (!tap) return nullptr;
    if (named(column, "number")) {
        // With nothing recorded, the two entries that work on the history are disabled.
        const bool held = wiretap_historyused(tap) > 0;
        // The position of an entry is the index tapviewer_number_setvalue switches on, so both
        // must change together. The separator takes index 3, which has no case there.
        const struct { const char *text; bool on; } rows[] = {
            {"Remove Watchpoint", !msg_stack_indebugger()},
            {"Show in Patcher", true},
            {"Reset Count", true},
            {"-", false},
            {wiretap_gethistoryon(tap) ? "Disable History" : "Enable History", true},
            {"Clear History", held},
            {"Open History in Text Window", held},
        };
        *enabled = static_cast<char *>(sysmem_newptrclear(sizeof rows / sizeof rows[0]));
        for (const auto &r : rows) {
            // strcmp is non-zero for everything but the separator, so real entries are translated
            // and "-" is passed through untouched.
            atom_setsym(&items[*count], std::strcmp(r.text, "-") ? gensym_tr(r.text) : gensym("-"));
            // If the flag array could not be allocated the entries are still listed, just without
            // their enabled states. Otherwise the array is handed to the caller and not freed
            // here.
            if (*enabled) (*enabled)[*count] = r.on ? 1 : 0;
            ++*count;
        }
    } else if (named(column, "action")) {
        *enabled = static_cast<char *>(sysmem_newptrclear(5));
        for (const char *mode : mode_names) {
            atom_setsym(&items[*count], gensym_tr(mode));
            if (*enabled) (*enabled)[*count] = 1;
            ++*count;
        }
    }
    return nullptr;
}

// The answer does not look at the row, so a row without a watchpoint also gets a menu cell;
// getcellmenu then reports zero items for it.
void *tapviewer_number_rowcomponent(tapviewer *, t_symbol *, t_rowref, t_atom_long *kind,
                                    t_atom_long *options) noexcept
{
    if (kind) *kind = JCOLUMN_COMPONENT_MENU;
    if (options) *options = number_cell_options;
    return nullptr;
}

void *tapviewer_action_rowcomponent(tapviewer *, t_symbol *, t_rowref, t_atom_long *kind,
                                    t_atom_long *options) noexcept
{
    if (kind) *kind = JCOLUMN_COMPONENT_MENU;
    if (options) *options = action_cell_options;
    return nullptr;
}

// The display serves as both row id and row object, so the same pointer goes out both ways.
void *tapviewer_getrowobject(tapviewer *, t_rowref row, t_object **out) noexcept
{
    if (out) *out = reinterpret_cast<t_object *>(row);
    return row;
}

// Registered for "selected" and "unselected" alike: the table can send both, and selecting a row
// changes nothing in the viewer.
void *tapviewer_nothing(tapviewer *) noexcept
{
    return nullptr;
}

// The clue is looked up by the column's own name within the "tapwindow" group, so it is the same
// for every row.
void *tapviewer_columnclue(tapviewer *, t_symbol *column, t_rowref, t_symbol **group,
                           t_symbol **item, t_atom_long *flag) noexcept
{
    if (group) *group = gensym("tapwindow");
    if (item) *item = column;
    if (flag) *flag = 1;
    return nullptr;
}

// The interface text of the step's key; a key without one names the step with nothing (the
// shared lookup would answer the key itself).
const char *step_name(const char *key)
{
    const char *text = nullptr;
    if (uitext_lookup(gensym("transactions"), gensym(key), &text) != ZOL_ERR_NONE) return "";
    return text ? text : "";
}

// One step of the patcher's edit controller that sets the cord's watchpoint pair.
void set_info_as_step(t_object *tap, const char *step, t_atom_long number, t_atom_long mode)
{
    // Cord and patcher are fetched up front and the watchpoint is not touched afterwards: the cord
    // owns it, and the pair 0, 0 sent for a removal may end it during the set.
    t_object *cord = wiretap_getcord(tap);
    t_object *patcher = wiretap_getpatcher(tap);
    if (!cord) return;
    t_atom pair[2];
    atom_setlong(&pair[0], number);
    atom_setlong(&pair[1], mode);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    // With no patcher or no controller the attribute is set directly; the change takes effect but
    // makes no undo step.
    if (!controller) {
        object_attr_setvalueof(cord, gensym("wiretap_info"), 2, pair);
        return;
    }
    // The begin and end calls must stay paired, with no way out between them, so that the change
    // forms one named step.
    object_method(controller, gensym("begintransaction"), step_name(step));
    t_atom target;
    atom_setobj(&target, cord);
    jpatchercontroller_setattr(controller, 1, &target, gensym("wiretap_info"), 0, 2, pair);
    object_method(controller, gensym("endtransaction"));
}

// Runs from the queue: the menu and its cell are gone by now; the display may be too.
void remove_deferred(tapdisplay *d, t_symbol *, int16_t, t_atom *) noexcept
{
    if (d && d->wiretap) set_info_as_step(d->wiretap, "Remove Watchpoint", 0, 0);
}

void open_history(t_object *tap)
{
    char *text = nullptr;
    if (wiretap_historytext(tap, &text) != ZOL_ERR_NONE || !text) return;
    // An empty history, or no editor hook installed, opens nothing but still reaches the release
    // of the text below.
    t_object *editor = text[0] && view_hooks.jed_new ? view_hooks.jed_new(nullptr, 0) : nullptr;
    if (editor) {
        object_method(editor, gensym("settext"), text, gensym("utf-8"));
        char title[512];
        t_symbol *sender = wiretap_getsendername(tap);
        // A long sender name is cut to fit the buffer. The buffer may live on the stack because
        // gensym keeps its own copy of the string.
        std::snprintf(title, sizeof title, "%s (%s)", str_tr("Wiretap History"),
                      sender ? sender->s_name : "");
        object_attr_setsym(editor, gensym("title"), gensym(title));
    }
    sysmem_freeptr(text);
}

// Without an argument the result is -1, which the number cell's switch ignores and the action
// cell's range check rejects.
t_atom_long chosen_index(t_ptr_int ac, t_atom *av)
{
    return ac > 0 && av ? atom_getlong(av) : -1;
}

void *tapviewer_number_setvalue(tapviewer *x, t_symbol *, t_rowref row, t_ptr_int ac,
                                t_atom *av) noexcept
{
    t_object *tap = tap_of_row(row);
    if (!tap) return nullptr;
    switch (chosen_index(ac, av)) {
    case 0:
        // Tested again although the menu entry was disabled in the debugger: the state may have
        // changed between building the menu and the choice.
        if (!msg_stack_indebugger())
            defer_low(display_of(row), as_method(remove_deferred), nullptr, 0, nullptr);
        break;
    case 1:
        if (t_object *patcher = wiretap_getpatcher(tap)) object_method(patcher, gensym("vis"));
        break;
    case 2:
        wiretap_resetcount(tap);
        // Resetting the count sends no change notice, so the display would not redraw by itself;
        // the cell is refreshed from here.
        if (x->dv) jdataview_redrawcell(x->dv, gensym("count"), row);
        break;
    case 4:
        // No redraw is needed for the entry's wording, since "Disable History" or "Enable History"
        // is picked anew each time the menu is built.
        wiretap_sethistoryon(tap, !wiretap_gethistoryon(tap));
        break;
    case 5:
        wiretap_clearhistory(tap);
        // Clearing is silent too, and the history column would go on showing old text without
        // this.
        if (x->dv) jdataview_redrawrow(x->dv, row);
        break;
    case 6:
        open_history(tap);
        break;
    default:
        break;
    }
    return nullptr;
}

void *tapviewer_action_setvalue(tapviewer *x, t_symbol *, t_rowref row, t_ptr_int ac,
                                t_atom *av) noexcept
{
    t_object *tap = tap_of_row(row);
    const t_atom_long index = chosen_index(ac, av);
    if (!tap || index < 0 || index > 4) return nullptr;
    const int32_t mode = tapviewer_actionmode(static_cast<int32_t>(index));
    // Choosing the mode already set makes no undo step. Otherwise the number is sent along
    // unchanged: picking "print" on watchpoint 7 sends the pair 7, 5.
    if (mode != wiretap_getflags(tap))
        set_info_as_step(tap, "Modify Watchpoint", wiretap_getid(tap), mode);
    if (x->dv) jdataview_redrawrow(x->dv, row);
    return nullptr;
}

// Components run from 0 to 1; alpha is given separately when painting.
struct ModeColour {
    double r, g, b;
};
constexpr ModeColour print_colour{0.3725, 0.6784, 0.8235}, watch_colour{0.9216, 0.6314, 0.3451},
    break_colour{0.8667, 0.2745, 0.3216}, idle_colour{0.8, 0.8588, 0.8};

// Mode 5 also has bit 1 set, so it must be tested before the bits or it would get the watch
// colour. Mode 3 comes out as watch here and shows its break half through the dot painted on top.
ModeColour colour_of(int32_t mode)
{
    if (mode == 5) return print_colour;
    if (mode & 1) return watch_colour;
    if (mode & 2) return break_colour;
    return idle_colour;
}

// A disc in the mode's colour with the number on it; break/watch carries a break dot, pale
// while tracing is off.
void *tapviewer_number_paint(tapviewer *, t_object *view, t_symbol *, t_rowref row, double width,
                             double height, int32_t, int32_t) noexcept
{
    t_object *tap = tap_of_row(row);
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!tap || !g) return nullptr;
    // Read once, so the disc, the dot and the text colour agree within one painting.
    const int32_t mode = wiretap_getflags(tap);
    // The disc is centred in the square of the shorter side at the cell's origin. In a cell 22
    // wide and 18 high, c is 18 and the centre 9, so the disc spans 1 to 17 both ways.
    const double c = width < height ? width : height, centre = c / 2;
    const ModeColour disc = colour_of(mode);
    jgraphics_set_source_rgba(g, disc.r, disc.g, disc.b, 1);
    jgraphics_ellipse(g, centre - 8, centre - 8, 16, 16);
    jgraphics_fill(g);
    if (mode == 3) {
        const double alpha = msg_stack_getflag(ZOL_TRACE_TRACING) ? 1.0 : 0.68;
        jgraphics_set_source_rgba(g, break_colour.r, break_colour.g, break_colour.b, alpha);
        jgraphics_ellipse(g, centre - 4.5, centre - 4.5, 9, 9);
        jgraphics_fill(g);
    }
    char number[32];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(wiretap_getid(tap)));
    // Font and layout are made for each painting. Either may fail, in which case the disc stays
    // without a number and whichever was made is still destroyed.
    t_jfont *font = jfont_create("Lato Regular", 0, 1, 11.5);
    t_jtextlayout *layout = jtextlayout_create();
    if (font && layout) {
        // White text on the coloured discs, black on the pale one of mode 0.
        const double ink[4] = {mode ? 1.0 : 0.0, mode ? 1.0 : 0.0, mode ? 1.0 : 0.0, 1.0};
        jtextlayout_set(layout, number, font, centre - 4, centre - 7, 20, 20, 9, 0);
        jtextlayout_settextcolor(layout, ink);
        jtextlayout_draw(layout, g);
    }
    if (layout) jtextlayout_destroy(layout);
    if (font) jfont_destroy(font);
    return nullptr;
}

// The last three fields are names of messages sent to the viewer and must match those added in
// tapviewer_initclass; null leaves the table's own behaviour. rowcomponent and setvalue go
// together, since build_table reads setvalue whenever rowcomponent is given.
struct Column {
    const char *name, *label;
    int32_t width, minimum, maximum;
    bool hideable;
    const char *paint, *rowcomponent, *setvalue;
};

// The names are what the cell callbacks compare against, so a new text column also needs a branch
// in tapviewer_getcelltext. Equal width limits, as in "number", keep a column at a fixed size.
const Column tap_columns[] = {
    {"number", "", 22, 22, 22, false, "number_paint", "number_rowcomponent", "number_setvalue"},
    {"action", "Action", 50, 40, 100, true, nullptr, "action_rowcomponent", "action_setvalue"},
    {"classname", "Sender", 75, 50, 150, true, nullptr, nullptr, nullptr},
    {"patchername", "Patcher", 75, 50, 150, true, nullptr, nullptr, nullptr},
    {"value", "Value", 75, 50, 250, false, nullptr, nullptr, nullptr},
    {"count", "Count", 60, 30, 100, true, nullptr, nullptr, nullptr},
    {"history", "History", 100, 30, 350, true, nullptr, nullptr, nullptr},
};

// Reads the row height and font from the box, so it must run after the attributes have been
// processed. If no table can be made, dv is not set and the viewer carries on with its row list
// alone.
void build_table(tapviewer *x)
{
    t_object *dv = jdataview_new();
    if (!dv) return;
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 1);
    jdataview_setdragenabled(dv, 0);
    jdataview_setheight(dv, static_cast<int32_t>(x->rowheight));
    if (t_symbol *font = object_attr_getsym(x, gensym("fontname"))) jdataview_setfontname(dv, font);
    jdataview_setfontsize(dv, object_attr_getfloat(x, gensym("fontsize")));
    jdataview_setcolumnheadercluemsg(dv, gensym("columnclue"));
    const struct { const char *colour, *attribute; } links[] = {
        {"inspector_selectedrow", "selectcolor"},       {"inspector_background", "rowcolor1"},
        {"refbar_stripe2", "rowcolor2"},                {"zolwindow_posttext", "headertextcolor"},
        {"inspector_header_background", "headerbgcolor"}, {"inspector_headerline", "headerlinecolor"},
    };
    for (const auto &l : links) jcolor_linkcolor(dv, gensym(l.colour), gensym(l.attribute));
    for (const Column &k : tap_columns) {
        t_jcolumn *column = jdataview_addcolumn(dv, gensym(k.name), nullptr);
        // The number column has no label, and its empty string is not sent through translation.
        jcolumn_setlabel(column, k.label[0] ? gensym_tr(k.label) : gensym(""));
        jcolumn_setwidth(column, k.width);
        jcolumn_setminwidth(column, k.minimum);
        jcolumn_setmaxwidth(column, k.maximum);
        jcolumn_sethideable(column, k.hideable ? 1 : 0);
        if (k.paint) jcolumn_setcustompaint(column, gensym(k.paint));
        if (k.rowcomponent) {
            jcolumn_setrowcomponentmsg(column, gensym(k.rowcomponent));
            jcolumn_setvaluemsg(column, gensym(k.setvalue), nullptr, nullptr);
        }
    }
    // Stored only once all columns are in place, so no row can be added to a partly built table.
    x->dv = dv;
}

// The new display goes to the end of the list, which owns it, and then into the table under the
// same pointer. Rows made with the viewer follow the watchpoints' number order; a later watchpoint
// is appended whatever its number.
void add_row(tapviewer *x, t_object *wiretap)
{
    tapdisplay *d = tapdisplay_new(wiretap, &x->box.b_ob);
    if (!d) return;
    linklist_append(x->rows, d);
    if (x->dv) jdataview_addrow(x->dv, d);
}

void *tapviewer_make(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // (patcher, box dictionary), as every box is made
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d || current_viewer) return nullptr;  // only from a box dictionary, and only one
    auto *x = static_cast<tapviewer *>(object_alloc(tapviewer_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, tapviewer_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Set before the dictionary is read, so a saved row height replaces it.
    x->rowheight = 18;
    attr_dictionary_process(x, d);
    x->rows = linklist_new();
    if (x->rows) linklist_flags(x->rows, 0);  // freed one by one, before the list
    build_table(x);
    // Picks up the watchpoints that existed before the window; later ones come through
    // tapviewer_wiretapadded once current_viewer is set.
    for (int32_t i = 0; i < wiretap_count(); ++i) add_row(x, wiretap_nth(i));
    jbox_ready(&x->box);
    current_viewer = x;
    return x;
}

void tapviewer_destroy(tapviewer *x) noexcept
{
    // The comparison matters because an instance that never became the current one must not clear
    // the pointer to the one that did.
    if (current_viewer == x) current_viewer = nullptr;
    if (x->rows) {
        while (auto *d = static_cast<tapdisplay *>(linklist_getindex(x->rows, 0))) {
            // Taken off the list before being freed, so the list never holds a dead row and index
            // 0 moves on to the next. Freeing the display detaches it from its watchpoint, which
            // ends the notices to it.
            linklist_chuckindex(x->rows, 0);
            object_free(d);
        }
        object_free(x->rows);
    }
    x->rows = nullptr;
    if (x->dv) object_free(x->dv);
    x->dv = nullptr;
    jbox_free(&x->box);
}

// Deduces the type of each callback, so functions with different signatures can be registered
// through one call.
template <class F>
void add(t_class *c, F f, const char *name)
{
    class_addcodemethod(c, as_method(f), name);
}

}  // namespace

tapviewer *tapviewer_current(void) noexcept
{
    return current_viewer;
}

// Modes other than 0 to 3 and 5 have no menu entry and show as "none"; 4, the print bit alone, is
// one of them.
int32_t tapviewer_actionindex(int32_t mode) noexcept
{
    if (mode >= 0 && mode <= 3) return mode;
    return mode == 5 ? 4 : 0;
}

// The inverse for the five menu entries: 4 gives 5, and 5 gives 4 in tapviewer_actionindex. An
// index outside 0 to 4 gives mode 0.
int32_t tapviewer_actionmode(int32_t index) noexcept
{
    return index == 4 ? 5 : (index >= 0 && index <= 3 ? index : 0);
}

// Called once the watchpoint is in the global list, so a viewer made later finds it there instead.
void tapviewer_wiretapadded(t_object *wiretap) noexcept
{
    if (current_viewer && wiretap) add_row(current_viewer, wiretap);
}

// Repaints existing rows only; none are added or removed.
void tapviewer_refresh(void) noexcept
{
    if (current_viewer && current_viewer->dv) jdataview_redraw(current_viewer->dv);
}

// Runs from inside the row's own notify, so the caller must not touch the row after this returns.
// The display has already cleared its watchpoint pointer, which keeps its destructor from
// detaching a second time.
void tapviewer_droprow(tapviewer *x, tapdisplay *row) noexcept
{
    if (!x || !row) return;
    if (x->dv) jdataview_deleterow(x->dv, row);
    if (x->rows) linklist_chuckobject(x->rows, row);
    object_free(row);
}

void tapviewer_initclass(void) noexcept
{
    if (tapviewer_class) return;
    // The table and row classes come first because making a viewer creates objects of both.
    jdataview_initclass();
    tapdisplay_initclass();
    t_class *c = class_new("tapviewer", as_method(tapviewer_make), as_method(tapviewer_destroy),
                           sizeof(tapviewer), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, tapviewer_class_flags);
    dataviewbox_addcalls<tapviewer>(c);
    // These strings are the link between table and viewer: the cell messages the table sends, and
    // the paint, component and value names given in tap_columns.
    add(c, tapviewer_getcelltext, "getcelltext");
    add(c, tapviewer_getcellvalue, "getcellvalue");
    add(c, tapviewer_getcellmenu, "getcellmenu");
    add(c, tapviewer_getrowobject, "getrowobject");
    add(c, tapviewer_nothing, "selected");
    add(c, tapviewer_nothing, "unselected");
    add(c, tapviewer_number_paint, "number_paint");
    add(c, tapviewer_number_rowcomponent, "number_rowcomponent");
    add(c, tapviewer_number_setvalue, "number_setvalue");
    add(c, tapviewer_action_rowcomponent, "action_rowcomponent");
    add(c, tapviewer_action_setvalue, "action_setvalue");
    add(c, tapviewer_columnclue, "columnclue");
    dataviewbox_addattrs<tapviewer>(c);
    class_attr_addattr_parse(c, "brgba", "default", gensym("atom"), 0, "1. 1. 1. 1.");
    class_attr_addattr_parse(c, "frgba", "default", gensym("atom"), 0, "0.95 0.95 0.95 1.");
    class_attr_addattr_parse(c, "frgba2", "default", gensym("atom"), 0, "0.65 0.67 0.75 1.");
    // The same value tapviewer_make sets before reading the dictionary; keep the two in step.
    class_attr_addattr_parse(c, "rowheight", "default", gensym("atom"), 0, "18");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    for (const char *colour : {"brgba", "frgba", "frgba2"})
        class_attr_addattr_parse(c, colour, "paint", gensym("long"), 0, "1");
    // Stored only after registration succeeds, so after a failure the guard at the top lets a
    // later call try again.
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) tapviewer_class = c;
}
