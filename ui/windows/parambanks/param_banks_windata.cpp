// SPDX-License-Identifier: GPL-3.0-or-later
/* The banks window's box: it owns the table view and answers its cell messages. The rows are
   the hub's own bank records; an edit is told to the box's clients ("bankschanged" with an
   edited copy), and the hub stores it. */
#include "ui/windows/parambanks/param_banks_window_internal.h"

#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/dataviewbox.h"
#include "ui/dataview/jdataview.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_translation.h"

namespace {

// The window hands bank records to the table through the setrows, insertrow and deleterow
// functions at the end, and the table asks this box for cell contents by message name, with the
// record as the row. An edit never writes to the record: windata_setvalue changes a copy and sends
// it to the box's clients. The parameter menu and the toolbar update go through the owner, the
// banks window, which may be null. The table is owned and attached, so windata_free detaches it
// before freeing it.
t_class *windata_class = nullptr;
constexpr int32_t windata_box_flags = 71;
// Limits the parameters offered; with the leading "--" the menu has at most 512 items.
constexpr int windata_menu_most = 511;

using W = t_param_banks_windata;

// The rows are the records themselves, so a cast is enough. Nothing is checked beyond what the
// callers do, and every row given to the table must therefore be a t_param_bank.
t_param_bank *bank_of(t_rowref row)
{
    return static_cast<t_param_bank *>(row);
}

// The parameter column's slot (0 to 7) from its name "param1" to "param8"; -1 for any other.
int slot_of(t_symbol *column)
{
    if (!column || std::strncmp(column->s_name, "param", 5) != 0) return -1;
    const int n = std::atoi(column->s_name + 5);
    // atoi gives 0 when no digits follow, which falls outside the range: "param3" gives 2, while
    // "param", "params" and "param9" give -1.
    return n >= 1 && n <= PARAM_BANK_SLOTS && column->s_name[5] != '\0' ? n - 1 : -1;
}

void windata_copy(char *buffer, t_atom_long size, const char *text)
{
    if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
}

// An unnamed bank shows a name made from its index, and an empty slot shows a dash.
void *windata_getcelltext(W *, t_symbol *column, t_rowref row, char *buffer,
                          t_atom_long size) noexcept
{
    t_param_bank *b = bank_of(row);
    if (!b) return nullptr;
    if (column == gensym("bankname")) {
        if (b->name && *b->name->s_name) {
            windata_copy(buffer, size, b->name->s_name);
        } else {
            char text[64];
            // The index counts from 0 and the shown name from 1, so index 4 reads "Bank 5".
            std::snprintf(text, sizeof text, "Bank %ld", static_cast<long>(b->index) + 1);
            windata_copy(buffer, size, text);
        }
    } else if (const int k = slot_of(column); k >= 0) {
        t_symbol *s = b->parameters[k];
        windata_copy(buffer, size, s && *s->s_name ? s->s_name : "-");
    } else {
        windata_copy(buffer, size, "INVALID");
    }
    return nullptr;
}

// Here only a missing name is replaced, and by the plain index: index 4 gives "4", where the
// cell's text reads "Bank 5". A name that is present but empty is returned as it is.
void *windata_getcellvalue(W *, t_symbol *column, t_rowref row, t_atom_long *handled,
                           t_atom *value) noexcept
{
    t_param_bank *b = bank_of(row);
    if (!b || !value) return nullptr;
    if (column == gensym("bankname")) {
        if (b->name) {
            atom_setsym(value, b->name);
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(b->index));
            atom_setsym(value, gensym(text));
        }
    } else if (const int k = slot_of(column); k >= 0) {
        atom_setsym(value, b->parameters[k] ? b->parameters[k] : gensym("-"));
    } else {
        return nullptr;
    }
    if (handled) *handled = 1;
    return nullptr;
}

// The owner is an attribute of the box, so it can still be null; the menu then has only its "--"
// item.
t_object *windata_hub(W *x)
{
    auto *w = reinterpret_cast<t_param_banks_window *>(x->owner);
    return w ? w->hub : nullptr;
}

// "--", then the hub's automatable parameters in automation-index order.
void *windata_getcellmenu(W *x, t_symbol *column, t_rowref, t_atom_long *count, t_atom *items,
                          char **, t_atom_long *) noexcept
{
    if (!count || !items) return nullptr;
    // The count comes in as the room in items and is then reused as the number written, so it also
    // serves as the next free place.
    const t_atom_long room = *count;
    *count = 0;
    if (slot_of(column) < 0 || room < 1) return nullptr;
    atom_setsym(&items[(*count)++], gensym("--"));
    t_object *hub = windata_hub(x);
    t_atom_long n = 0;
    if (hub) object_method(hub, gensym("getparamcount"), &n);
    for (t_atom_long i = 0; i < n && i < windata_menu_most && *count < room; ++i) {
        const char *name = nullptr;
        object_method(hub, gensym("getparamname"), reinterpret_cast<void *>(t_ptr_int(i)), &name);
        // A parameter without a name still takes its place in the menu. Choosing it has the same
        // effect as the first item, since windata_setvalue treats "--" as empty.
        atom_setsym(&items[(*count)++], gensym(name ? name : "--"));
    }
    return nullptr;
}

t_atom_long windata_getcelleditable(W *, t_symbol *, t_rowref) noexcept
{
    return 1;
}

// Writes the colour only for a placeholder bank, and only when the named colour is found; in every
// other case the caller's colour stays as it was.
void *windata_textcolor(W *, t_symbol *, t_rowref row, t_jrgba *colour) noexcept
{
    t_param_bank *b = bank_of(row);
    double c[4];
    if (b && colour && b->placeholder &&
        jcolor_getcolor(gensym("inspector_disabled_text"), c, nullptr) == ZOL_ERR_NONE)
        *colour = {c[0], c[1], c[2], c[3]};
    return nullptr;
}

void *windata_getrowobject(W *, t_rowref row) noexcept
{
    return row;
}

// One method serves all columns: the bank name is typed into a text editor, the parameter slots
// are chosen from a menu.
void *windata_rowcomponent(W *, t_symbol *column, t_rowref, t_atom_long *kind,
                           t_atom_long *options) noexcept
{
    if (kind) *kind = column == gensym("bankname") ? JCOLUMN_COMPONENT_TEXTEDITOR
                                                   : JCOLUMN_COMPONENT_MENU;
    if (options) *options = 0;
    return nullptr;
}

// Turns an edit into a "bankschanged" notice that carries a changed copy of the bank. The copy
// lives on the stack, so a client must take what it needs before it returns.
void *windata_setvalue(W *x, t_symbol *column, t_rowref row, t_atom_long ac, t_atom *av) noexcept
{
    t_param_bank *b = bank_of(row);
    // The guard drops an edit that arrives while the notice of an earlier one is still being
    // handled, so a client that updates the table in response cannot start a loop.
    if (x->guard || !b) return nullptr;
    t_param_bank copy = *b;
    // Anything but a symbol counts as nothing given, which clears the name or empties the slot.
    t_symbol *given = ac >= 1 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (column == gensym("bankname")) {
        copy.name = given ? given : gensym("");
    } else if (const int k = slot_of(column); k >= 0) {
        // The menu's "--", an empty symbol and a missing value are all stored as a single "-", the
        // text that windata_getcelltext also shows for an empty slot.
        const bool empty = !given || !*given->s_name || given == gensym("--");
        copy.parameters[k] = empty ? gensym("-") : given;
    } else {
        return nullptr;
    }
    x->guard = 1;
    object_notify(x, gensym("bankschanged"), &copy);
    x->guard = 0;
    return nullptr;
}

// Added for both "selectedrow" and "unselected", so the toolbar is refreshed whichever way the
// selection changes.
void *windata_selection(W *x) noexcept
{
    auto *w = reinterpret_cast<t_param_banks_window *>(x->owner);
    if (w && w->view) object_method(w->view, gensym("invalidatetoolbar"));
    return nullptr;
}

// Builds the table from the box's colour and row height, so it has to run after the attributes are
// set. Rows come later, through param_banks_windata_setrows.
t_object *windata_table(W *x)
{
    t_object *dv = jdataview_new();
    if (!dv) return nullptr;
    jdataview_setclient(dv, &x->box.b_ob);
    const t_jrgba select = {x->selectcolor[0], x->selectcolor[1], x->selectcolor[2],
                            x->selectcolor[3]};
    jdataview_setselectcolor(dv, &select);
    jdataview_setheight(dv, static_cast<int32_t>(x->rowheight));
    jdataview_setcanselect(dv, 1);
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
    for (const auto &l : links) jcolor_linkcolor(dv, gensym(l.colour), gensym(l.attribute));
    // Column 0 is "bankname" and the rest are "param1" to "param8", the names that slot_of reads
    // back; their labels are the bare numbers.
    for (int i = 0; i <= PARAM_BANK_SLOTS; ++i) {
        char name[16], label[8];
        std::snprintf(name, sizeof name, i == 0 ? "bankname" : "param%d", i);
        std::snprintf(label, sizeof label, "%d", i);
        t_jcolumn *column = jdataview_addcolumn(dv, gensym(name), nullptr);
        if (!column) continue;
        jcolumn_setlabel(column, i == 0 ? gensym_tr("Name") : gensym(label));
        jcolumn_setwidth(column, 100);
        jcolumn_setvisible(column, 1);
        jcolumn_setsortable(column, 1);
        jcolumn_setdraggable(column, 0);
        jcolumn_setrowcomponentmsg(column, gensym("banks_rowcomponent"));
        jcolumn_setvaluemsg(column, gensym("banks_setvalue"), nullptr, nullptr);
        jcolumn_setcelltextcolormsg(column, gensym("getcelltextcolor"));
    }
    object_attach_byptr_register(x, dv, gensym("nobox"));
    return dv;
}

// Makes nothing without the dictionary in the second argument. Defaults are set before the
// dictionary is applied, so that saved attributes win, and the table is made after both.
void *windata_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac > 1 && av && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<W *>(object_alloc(windata_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, windata_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    const double white[4] = {1, 1, 1, 1}, stripe[4] = {0.95, 0.95, 0.95, 1};
    std::memcpy(x->brgba, white, sizeof white);
    std::memcpy(x->frgba, stripe, sizeof stripe);
    x->rowheight = 18;
    attr_dictionary_process(x, d);
    x->dv = windata_table(x);
    jbox_ready(&x->box);
    return x;
}

// Detaching first keeps the table's own freeing from notifying this box. The bank records are not
// freed here, as the rows only point at them.
void windata_free(W *x) noexcept
{
    if (x->dv) {
        object_detach_byptr(x, x->dv);
        object_free(x->dv);
    }
    x->dv = nullptr;
    jbox_free(&x->box);
}

template <class F>
void windata_add(t_class *c, F f, const char *name)
{
    class_addcodemethod(c, as_method(f), name);
}

// A null def leaves the attribute without a declared default, as for "selectcolor".
void windata_colour(t_class *c, const char *name, size_t offset, const char *def)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0,
                                           static_cast<int32_t>(offset)));
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    if (def) class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, def);
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

}  // namespace

// Replaces all rows with the list's records. A null list empties the table and null entries are
// skipped. The table keeps the pointers, so a record must stay alive until its row is removed.
void param_banks_windata_setrows(W *x, t_linklist *list) noexcept
{
    if (!x->dv) return;
    jdataview_clear(x->dv);
    jdataview_numrowschanged(x->dv);
    const t_atom_long n = list ? linklist_getsize(list) : 0;
    for (t_atom_long i = 0; i < n; ++i)
        if (void *b = linklist_getindex(list, i)) jdataview_addrow(x->dv, b);
}

void param_banks_windata_deleterow(W *x, t_atom_long index) noexcept
{
    if (!x->dv) return;
    const int32_t rows = jdataview_getnumrows(x->dv);
    // An index outside the current rows is ignored, which also covers an empty table.
    if (rows <= 0 || index < 0 || index >= rows) return;
    // The last remaining row is removed by clearing the table, followed by the same notice of a
    // changed count that param_banks_windata_setrows gives.
    if (rows == 1) {
        jdataview_clear(x->dv);
        jdataview_numrowschanged(x->dv);
        return;
    }
    jdataview_deleterow(x->dv, jdataview_getnthrow(x->dv, static_cast<int32_t>(index)));
}

void param_banks_windata_insertrow(W *x, t_atom_long index, t_param_bank *b) noexcept
{
    if (!x->dv || !b) return;
    const int32_t rows = jdataview_getnumrows(x->dv);
    // A negative index appends, and one past the end is brought back to it: with 3 rows, -1 and 7
    // both insert at 3.
    const auto at = static_cast<int32_t>(index < 0 ? rows : std::min<t_atom_long>(index, rows));
    jdataview_insertrow(x->dv, at, b);
}

// The message names added here must match the strings that windata_table gives its columns
// ("banks_rowcomponent", "banks_setvalue", "getcelltextcolor").
void param_banks_windata_initclass(void) noexcept
{
    if (windata_class) return;
    jdataview_initclass();
    t_class *c = class_new("param_banks_windata", as_method(windata_new), as_method(windata_free),
                           sizeof(W), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, ZOL_JBOX_COLOR | ZOL_JBOX_FONTATTR);  // fonts: the window sets them
    dataviewbox_addcalls<W>(c);
    windata_add(c, windata_getcelltext, "getcelltext");
    windata_add(c, windata_getcellvalue, "getcellvalue");
    windata_add(c, windata_getcellmenu, "getcellmenu");
    windata_add(c, windata_getcelleditable, "getcelleditable");
    windata_add(c, windata_textcolor, "getcelltextcolor");
    windata_add(c, windata_getrowobject, "getrowobject");
    windata_add(c, windata_rowcomponent, "banks_rowcomponent");
    windata_add(c, windata_setvalue, "banks_setvalue");
    windata_add(c, windata_selection, "selectedrow");
    windata_add(c, windata_selection, "unselected");
    class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(W, owner)));
    class_addattr(c, attr_offset_new("dv", gensym("object"), 514, nullptr, nullptr, offsetof(W, dv)));
    windata_colour(c, "selectcolor", offsetof(W, selectcolor), nullptr);
    windata_colour(c, "brgba", offsetof(W, brgba), "1. 1. 1. 1.");
    windata_colour(c, "frgba", offsetof(W, frgba), "0.95 0.95 0.95 1.");
    class_addattr(c, attr_offset_new("rowheight", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(W, rowheight)));
    class_attr_addattr_parse(c, "rowheight", "default", gensym("atom"), 0, "18");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    // The pointer is kept only when registration succeeds, and it is what the test at the top
    // relies on to make later calls do nothing.
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) windata_class = c;
}
