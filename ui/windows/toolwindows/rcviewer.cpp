// SPDX-License-Identifier: GPL-3.0-or-later
/* The conflicts window's box ("rcviewer", a box class): it makes and owns the table view of
   the conflicts and answers the table's cell messages. Row r (from 1) is the r-th conflict of
   the collective of the box's owner (the "resolveconflicts" object), read afresh at every
   question, so the table shows what the collective holds now. The action column is a menu:
   "No Action", the device version or the disk version, which set the merge actions 0, 2 and
   3; an action that is neither 2 nor 3 shows red and bold, as it still needs a choice.
   Main thread. */
#include "ui/windows/toolwindows/resolveconflicts_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/prefs/collectives/collectives_merge.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/dataview/jdataview.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_loader.h"
#include "zol_post.h"
#include "zol_sysdateformat.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Conflicts of this type are listed with a date but no size, see "rcviewer_datetext".
constexpr t_fourcc bundle_type = ZOL_FOURCC('i', 'L', 'a', 'X');
// 66 years with 17 leap days are 24107 days, times 86400 seconds gives 2082844800.
constexpr uint64_t seconds_1904_to_1970 = 2082844800u;

namespace rcviewer_local {
constexpr int32_t viewer_box_flags = 71;  // no border, grows both ways
}  // namespace rcviewer_local

// The box stays the first member, as the functions at the end cast a t_object pointer straight to
// this record. The colours, "rowheight", "dv" and "owner" are also reached by their offsets,
// through the attributes made in "rcviewer_initclass".
struct t_rcviewer {
    t_jbox box;
    t_object *dv;          /* the table view; owned */
    double brgba[4];       /* background; red, green, blue, alpha from 0 to 1 */
    double frgba[4];       /* stripe */
    double frgba2[4];      /* selection */
    double rowheight;      /* pixels */
    t_object *owner;       /* the resolveconflicts object; not owned */
};

// Set only once the class is registered, so a value that is not null means boxes can be made.
t_class *rcviewer_class = nullptr;

// Labels made once; translated when a translation is active.
struct Labels {
    std::string choose, device, disk, none, older, newer;
};

// "around" is the format and must hold exactly one %s; the translated text goes in as an argument,
// so a percent sign in a translation does no harm. Results over 511 bytes are cut.
std::string wrapped(const char *around, const char *text)
{
    char out[512];
    std::snprintf(out, sizeof out, around, str_tr(text));
    return out;
}

const Labels &labels()
{
    // Built at the first call and kept for the program's life, so the labels stay in the language
    // that was active then.
    static const Labels made = [] {
        Labels l;
        l.choose = str_tr("Choose...");
        l.device = wrapped("\xE2\x86\x90 %s", "Use Device Version");
        l.disk = wrapped("%s \xE2\x86\x92", "Use Disk Version");
        l.none = str_tr("No Action");
        l.older = str_tr("Older");
        l.newer = str_tr("Newer");
        return l;
    }();
    return made;
}

// Goes through the owner each time; the box keeps no pointer to the collective that could go
// stale.
t_object *collective_of(t_rcviewer *x)
{
    return resolveconflicts_collective(x->owner);
}

// The row handle is not an address but the row's number stored in a pointer: row 3 becomes index
// 2. False means there is no such conflict, and every cell handler then gives up or falls back to
// its plain answer.
bool conflict_of(t_rcviewer *x, t_rowref row, t_xpcconflict *out)
{
    const auto index = static_cast<int32_t>(reinterpret_cast<t_ptr_int>(row)) - 1;
    return xpcoll_nthconflict(collective_of(x), index, out) == 0;
}

// Action 0 counts as undecided even when the user picked "No Action" from the menu, so such a row
// stays marked.
bool red_action(int32_t action)
{
    return action != 2 && action != 3;
}

// Cuts the text to the asker's buffer and ends it with a zero byte. Without a buffer or with a
// size below 1 nothing is written.
void copy_text(char *buffer, t_atom_long size, const std::string &text)
{
    if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

// The text goes out through "buffer"; the return value is null in every case. A column not named
// below, or a row without a conflict, leaves the buffer as it came.
void *rcviewer_getcelltext(t_rcviewer *x, t_symbol *column, t_rowref row, char *buffer,
                           t_atom_long size) noexcept
{
    t_xpcconflict c{};
    if (!conflict_of(x, row, &c)) return nullptr;
    char date[512];
    if (column == gensym("name")) {
        copy_text(buffer, size, c.name->s_name);
    } else if (column == gensym("device")) {
        // The "device" column shows the collective's date and size, the "disk" column those of the
        // copy on disk; the type is shared by both.
        rcviewer_datetext(c.date, c.size, c.type, date, sizeof date);
        copy_text(buffer, size, date);
    } else if (column == gensym("disk")) {
        rcviewer_datetext(c.disk_date, c.disk_size, c.type, date, sizeof date);
        copy_text(buffer, size, date);
    } else if (column == gensym("action")) {
        // An undecided cell invites a choice with "Choose...", although the menu item for the same
        // state reads "No Action".
        copy_text(buffer, size, c.action == 2   ? labels().device
                                : c.action == 3 ? labels().disk
                                                : labels().choose);
    }
    return nullptr;
}

// Turns the merge action into the menu's index: 2 gives 1, 3 gives 2 and everything else 0.
// "handled" is set only when a value is really given, so the other columns leave it untouched.
void *rcviewer_getcellvalue(t_rcviewer *x, t_symbol *column, t_rowref row, t_atom_long *handled,
                            t_atom *value) noexcept
{
    t_xpcconflict c{};
    if (column != gensym("action") || !conflict_of(x, row, &c) || !handled || !value)
        return nullptr;
    *handled = 1;
    atom_setlong(value, c.action == 2 ? 1 : c.action == 3 ? 2 : 0);
    return nullptr;
}

// The same answer for every row: neither the row nor the box is looked at.
void *rcviewer_rowcomponent(t_rcviewer *, t_symbol *, t_rowref, t_atom_long *kind,
                            t_atom_long *options) noexcept
{
    // The chosen item's index is the value; the cell's text is painted as the other columns'.
    if (kind) *kind = JCOLUMN_COMPONENT_MENU;
    if (options) *options = 0x1 | 0x4;
    return nullptr;
}

// Takes the menu index as its first atom. The change goes to the collective under the conflict's
// name, and since the cells read from there, nothing has to be stored in the box.
void *rcviewer_setvalue(t_rcviewer *x, t_symbol *, t_rowref row, t_atom_long ac,
                        t_atom *av) noexcept
{
    t_xpcconflict c{};
    if (ac < 1 || !av || !conflict_of(x, row, &c)) return nullptr;
    const t_atom_long value = atom_getlong(av);
    // Indexed by menu item, so it must keep the order of the items in "rcviewer_getcellmenu" and
    // undo the mapping in "rcviewer_getcellvalue": item 1 sets action 2, item 2 sets action 3.
    const int32_t actions[] = {0, 2, 3};
    // The index comes from outside and must be checked before it reaches the three-element array.
    if (value < 0 || value > 2) return nullptr;
    xpcentry_setmergeaction(collective_of(x), c.name, actions[value]);
    return nullptr;
}

// Always leaves a colour behind when there is somewhere to put it: black for other columns, for
// decided rows and for rows without a conflict.
void *rcviewer_textcolor(t_rcviewer *x, t_symbol *column, t_rowref row, t_jrgba *colour) noexcept
{
    t_xpcconflict c{};
    if (!colour) return nullptr;
    // The column is tested first, so the collective is asked only for action cells.
    if (column == gensym("action") && conflict_of(x, row, &c) && red_action(c.action)) {
        *colour = {1.0, 0.0, 0.0, 1.0};
    } else {
        *colour = {0.0, 0.0, 0.0, 1.0};
    }
    return nullptr;
}

// Marks the same cells as "rcviewer_textcolor", with the truth value itself as the style: 1 for an
// undecided action, otherwise 0.
void *rcviewer_textstyle(t_rcviewer *x, t_symbol *column, t_rowref row,
                         t_atom_long *style) noexcept
{
    t_xpcconflict c{};
    if (!style) return nullptr;
    *style = column == gensym("action") && conflict_of(x, row, &c) && red_action(c.action);
    return nullptr;
}

/* Into the asker's buffer of *count atoms; no flags (all enabled), the ticked item the action
   set. */
void *rcviewer_getcellmenu(t_rcviewer *x, t_symbol *column, t_rowref row, t_atom_long *count,
                           t_atom *items, char **, t_atom_long *) noexcept
{
    t_xpcconflict c{};
    if (!count || !items) return nullptr;
    // "count" works both ways: it brings the room in "items" and takes back the number filled. It
    // is saved and then zeroed, so each early return below reports an empty menu.
    const t_atom_long room = *count;
    *count = 0;
    // With room for fewer than three items there is no menu at all, rather than one that lacks a
    // choice.
    if (room < 3 || column != gensym("action") || !conflict_of(x, row, &c)) return nullptr;
    // The translated formats go through the checked formatter, never printf.
    char inner[256];
    char text[512];
    atom_setsym(&items[0], gensym(labels().none.c_str()));
    // The two dates decide the word: with a device date of 100 and a disk date of 200 the device
    // item says "Older" and the disk item "Newer".
    strnformat_tr(inner, sizeof inner, "Use (%s) Device Version",
                  (c.date <= c.disk_date ? labels().older : labels().newer).c_str());
    // The format here is a constant and "inner" only an argument. At most 255 bytes of it plus the
    // few around it fit into "text", so this step cuts nothing.
    std::snprintf(text, sizeof text, "\xE2\x86\x90 %s", inner);
    atom_setsym(&items[1], gensym(text));
    strnformat_tr(inner, sizeof inner, "Use (%s) Disk Version",
                  (c.disk_date <= c.date ? labels().older : labels().newer).c_str());
    std::snprintf(text, sizeof text, "%s \xE2\x86\x92", inner);
    atom_setsym(&items[2], gensym(text));
    *count = 3;
    return nullptr;
}

// The entry's document from the collective ("device") or its copy on disk ("disk"): the one
// already open from there, else loaded.
void *rcviewer_doubleclick(t_rcviewer *x, t_symbol *column, t_rowref row) noexcept
{
    t_xpcconflict c{};
    if (!conflict_of(x, row, &c)) return nullptr;
    // Both copies have the same file name, so the path alone decides which one opens. A double
    // click on the name or the action does nothing.
    int16_t path = 0;
    if (column == gensym("device")) path = c.volume;
    else if (column == gensym("disk")) path = c.disk_path;
    else return nullptr;
    // An open document is looked for first, so a second double click brings up the same one
    // instead of loading it again.
    t_object *document = jpatcher_findopen_byfilename(c.name->s_name, path);
    if (!document) document = fileload_type(c.name->s_name, path, c.type);
    // A document that could not be loaded is null and is passed over; one that does not answer
    // "vis" stays loaded but is not sent the message.
    if (document && zgetfn(document, gensym("vis"))) object_method(document, gensym("vis"));
    return nullptr;
}

void *rcviewer_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

// The table goes first, while the box that is its client is still whole. With "dv" null the view
// handlers below skip it during the rest of the teardown.
void rcviewer_free(t_rcviewer *x) noexcept
{
    if (x->dv) object_free(x->dv);
    x->dv = nullptr;
    jbox_free(&x->box);
}

void *rcviewer_notify(t_rcviewer *x, t_symbol *s, t_symbol *msg, void *sender,
                      void *data) noexcept
{
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

// Tells the table that a patcher view now shows the box; "rcviewer_freepatcherview" is the
// counterpart for the same view. A box whose table could not be made skips both.
void *rcviewer_newpatcherview(t_rcviewer *x, t_object *view) noexcept
{
    if (x->dv) jdataview_patchervis(x->dv, view, &x->box.b_ob);
    return nullptr;
}

void *rcviewer_freepatcherview(t_rcviewer *x, t_object *view) noexcept
{
    if (x->dv) jdataview_patcherinvis(x->dv, view);
    return nullptr;
}

// The new size comes back through the two out pointers. The integer result is widened to pointer
// size because the message returns a pointer.
void *rcviewer_containersizechange(t_rcviewer *x, double width, double height,
                                   double *out_width, double *out_height) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(jdataview_containersizechange(
        &x->box.b_ob, width, height, out_width, out_height, 1, 1)));
}

// The table: the box is its client, rows selectable, colours from the scheme, four columns.
t_object *make_table(t_rcviewer *x)
{
    // Reads the row height and the font from the box, so it must run after the box's attributes
    // have been set from its dictionary.
    t_object *dv = jdataview_new();
    if (!dv) return nullptr;
    jdataview_setclient(dv, &x->box.b_ob);
    // The height is cut to whole pixels, 14.9 giving 14. It is taken over when the table is made.
    jdataview_setheight(dv, static_cast<int32_t>(x->rowheight));
    // With no font name, or an empty one, the table keeps its own font.
    if (t_symbol *font = object_attr_getsym(x, gensym("fontname")); font && *font->s_name)
        jdataview_setfontname(dv, font);
    jdataview_setfontsize(dv, object_attr_getfloat(x, gensym("fontsize")));
    jdataview_setcanselect(dv, 1);
    const struct { const char *attribute, *colour; } links[] = {
        {"selectcolor", "inspector_selectedrow"},
        {"rowcolor1", "inspector_background"},
        {"rowcolor2", "refbar_stripe2"},
        {"headertextcolor", "zolwindow_posttext"},
        {"headerbgcolor", "inspector_header_background"},
        {"headerlinecolor", "inspector_headerline"},
    };
    // Ties each table attribute to a named colour of the scheme. The call takes the colour first,
    // the reverse of the order in the list.
    for (const auto &l : links) jcolor_linkcolor(dv, gensym(l.colour), gensym(l.attribute));
    struct Column {
        const char *name, *label;
        int32_t width, max;
    };
    // The names are what the cell handlers compare with, so a renamed column would show nothing
    // until they follow. The action stands between the two versions it chooses from.
    const Column columns[] = {{"name", "Name", 200, 450},
                              {"device", "Device Version", 160, 250},
                              {"action", "Action", 140, 250},
                              {"disk", "Disk Version", 160, 250}};
    for (const Column &c : columns) {
        t_jcolumn *column = jdataview_addcolumn(dv, gensym(c.name), nullptr);
        // A column that could not be made is left out and the others still follow.
        if (!column) continue;
        jcolumn_setlabel(column, gensym_tr(c.label));
        jcolumn_setwidth(column, c.width);
        jcolumn_setmaxwidth(column, c.max);
        jcolumn_setminwidth(column, 35);
        jcolumn_sethideable(column, 1);
        // Only this column gets a control in its cells. Both message names must match those bound
        // in "rcviewer_initclass".
        if (std::strcmp(c.name, "action") == 0) {
            jcolumn_setrowcomponentmsg(column, gensym("action_rowcomponent"));
            jcolumn_setvaluemsg(column, gensym("action_setvalue"), nullptr, nullptr);
        }
    }
    return dv;
}

// The colour attributes, their defaults and whether a change repaints.
struct Colour {
    // Each default stands here twice: "rgba" is copied into a new box, "text" is the default the
    // attribute declares. The two must be changed together.
    const char *name;
    size_t offset;
    double rgba[4];
    const char *text;
    bool paint;
};
const Colour colours[] = {
    {"brgba", offsetof(t_rcviewer, brgba), {1, 1, 1, 1}, "1. 1. 1. 1.", false},
    {"frgba", offsetof(t_rcviewer, frgba), {0.96, 0.96, 0.96, 1}, "0.96 0.96 0.96 1.", false},
    {"frgba2", offsetof(t_rcviewer, frgba2), {0.65, 0.67, 0.75, 1}, "0.65 0.67 0.75 1.", true},
};

// (patcher, box dictionary), as every box is made; from a dictionary only.
void *rcviewer_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The dictionary is the second atom; with fewer than two atoms, or a second one that is not an
    // object, no box is made.
    t_dictionary *d = ac > 1 && av && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_rcviewer *>(object_alloc(rcviewer_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, rcviewer_local::viewer_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Defaults go in before the dictionary is read, so that saved values replace them and missing
    // ones keep them.
    x->rowheight = 14;
    for (const Colour &k : colours)
        std::memcpy(reinterpret_cast<char *>(x) + k.offset, k.rgba, sizeof k.rgba);
    attr_dictionary_process(x, d);
    // The order matters: the table needs the attributes read just above, and the box is declared
    // ready only when its table is in place. If the table cannot be made, the box still appears,
    // without it.
    x->dv = make_table(x);
    jbox_ready(&x->box);
    return x;
}

namespace rcviewer_local {
// A template because the handlers have different signatures; "as_method" turns each into the
// common method type.
template <class F>
void add(t_class *c, F f, const char *name)
{
    class_addcodemethod(c, as_method(f), name);
}

// Makes one attribute of four doubles at the colour's offset in the box, written through the
// library's own colour setter.
void add_colour(t_class *c, const Colour &k)
{
    class_addattr(c, attr_offset_array_new(k.name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0, k.offset));
    class_attr_addattr_parse(c, k.name, "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, k.name, "default", gensym("atom"), 0, k.text);
    if (k.paint) class_attr_addattr_parse(c, k.name, "paint", gensym("long"), 0, "1");
}
}  // namespace rcviewer_local

}  // namespace

// Returns the class made earlier if there is one. The table view's class is set up first, since
// every box makes a table.
t_class *rcviewer_initclass(void) noexcept
{
    if (rcviewer_class) return rcviewer_class;
    jdataview_initclass();
    t_class *c = class_new("rcviewer", as_method(rcviewer_new), as_method(rcviewer_free),
                           sizeof(t_rcviewer), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return nullptr;
    // Adds the common box attributes, among them the font ones that "make_table" reads; it must
    // come before the default for "patching_rect" is set below.
    jbox_initclass(c, ZOL_JBOX_FONTATTR);
    rcviewer_local::add(c, rcviewer_notify, "notify");
    rcviewer_local::add(c, rcviewer_newpatcherview, "newpatcherview");
    rcviewer_local::add(c, rcviewer_freepatcherview, "freepatcherview");
    rcviewer_local::add(c, rcviewer_containersizechange, "containersizechange");
    // The table sends these messages to its client by name, so the strings are the contract and
    // the C++ names are free to change.
    rcviewer_local::add(c, rcviewer_getcelltext, "getcelltext");
    rcviewer_local::add(c, rcviewer_getcellvalue, "getcellvalue");
    rcviewer_local::add(c, rcviewer_rowcomponent, "action_rowcomponent");
    rcviewer_local::add(c, rcviewer_setvalue, "action_setvalue");
    rcviewer_local::add(c, rcviewer_textcolor, "getcelltextcolor");
    rcviewer_local::add(c, rcviewer_textcolor, "textcolor");  // the name the table view asks by
    rcviewer_local::add(c, rcviewer_textstyle, "getcelltextstyle");
    rcviewer_local::add(c, rcviewer_getcellmenu, "getcellmenu");
    rcviewer_local::add(c, rcviewer_doubleclick, "doubleclick");
    class_addattr(c, attr_offset_new("dv", gensym("object"), 514, nullptr, nullptr,
                                     offsetof(t_rcviewer, dv)));
    for (const Colour &k : colours) rcviewer_local::add_colour(c, k);
    class_addattr(c, attr_offset_new("rowheight", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_rcviewer, rowheight)));
    // The same 14 that "rcviewer_new" puts into a fresh box; change both or neither.
    class_attr_addattr_parse(c, "rowheight", "default", gensym("atom"), 0, "14");
    class_addattr(c, attr_offset_new("owner", gensym("object"), 512, nullptr, nullptr,
                                     offsetof(t_rcviewer, owner)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    // On failure "rcviewer_class" stays null, so a later call starts over instead of handing out
    // an unregistered class.
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return nullptr;
    rcviewer_class = c;
    return c;
}

// The class name is checked before the cast, so null or another kind of object gives null. The
// table remains the box's.
t_object *rcviewer_table(t_object *viewer) noexcept
{
    return viewer && object_classname(viewer) == gensym("rcviewer")
               ? reinterpret_cast<t_rcviewer *>(viewer)->dv
               : nullptr;
}

// Brings the number of rows in line with the number of conflicts. The cells hold no data of their
// own, so rows are only added, taken away or redrawn; the texts are asked for again.
void rcviewer_refresh(t_object *viewer) noexcept
{
    t_object *dv = rcviewer_table(viewer);
    if (!dv) return;
    auto *x = reinterpret_cast<t_rcviewer *>(viewer);
    // A negative count is treated as no conflicts, which empties the table.
    const int32_t conflicts = std::max(0, xpcoll_conflictcount(collective_of(x)));
    int32_t rows = jdataview_getnumrows(x->dv);
    if (rows < conflicts) {
        // New rows carry the next numbers, the form "conflict_of" decodes: with 2 rows and 4
        // conflicts, rows 3 and 4 are added.
        for (int32_t r = rows + 1; r <= conflicts; ++r) {
            auto row = reinterpret_cast<t_rowref>(static_cast<t_ptr_int>(r));
            jdataview_addrow(x->dv, row);
            jdataview_showrow(x->dv, row);
        }
    } else if (rows > conflicts) {
        // Works from the last position backwards, so the positions still to be visited do not
        // shift: with 5 rows and 3 conflicts, positions 4 and 3 go.
        for (; rows > conflicts; --rows)
            jdataview_deleterow(x->dv, jdataview_getnthrow(x->dv, rows - 1));
        jdataview_numrowschanged(x->dv);
    } else {
        // An equal count does not mean equal contents: an action or a date may have changed, so
        // the cells are painted again.
        jdataview_redraw(x->dv);
    }
    if (zgetfn(x->dv, gensym("resort"))) object_method(x->dv, gensym("resort"));
}

// Writes the date followed by the size, for example " - 12 KB", as one text into "out". Dates
// count seconds from 1904.
void rcviewer_datetext(uint64_t date, uint64_t size, t_fourcc type, char *out,
                       size_t room) noexcept
{
    if (!out || room == 0) return;
    out[0] = '\0';
    char text[256] = "";
    // Subtracted as signed numbers, so a date before 1970 becomes negative instead of wrapping to
    // a huge one. 2082931200 gives 86400, which is 2 January 1970.
    const auto seconds = static_cast<std::time_t>(static_cast<int64_t>(date) -
                                                  static_cast<int64_t>(seconds_1904_to_1970));
    std::tm utc{};
    // The fields are taken in UTC. If the date cannot be broken down, "text" stays empty and only
    // the size is shown.
    if (gmtime_r(&seconds, &utc)) {
        // The C library counts years from 1900 and months from 0, hence the two additions.
        t_sysdatetime d{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                        utc.tm_min,         utc.tm_sec,     0};
        sysdateformat_formatdatetime(&d, ZOL_DATEFORMAT_RELATIVE, nullptr, text, sizeof text);
    }
    char sized[128] = "";
    const long n = static_cast<long>(size);
    if (type != bundle_type) {
        // Whole units, cut and not rounded: 1023 shows as bytes, 1024 as 1 KB, 1048575 as 1023 KB,
        // and 2621440, two and a half megabytes, as 2 MB.
        if (size < 1024) strnformat_tr(sized, sizeof sized, " - %ld bytes", n);
        else if (size > 1048575) strnformat_tr(sized, sizeof sized, " - %ld MB", n / 1048576);
        else strnformat_tr(sized, sizeof sized, " - %ld KB", n / 1024);
    }
    std::snprintf(out, room, "%s%s", text, sized);
}
