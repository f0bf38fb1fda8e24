// SPDX-License-Identifier: GPL-3.0-or-later
/* The file preferences viewer box: it sets up and owns the table view of the slots and
   answers the table's cell messages from the slot source of its controller. Row ids are slot
   numbers. Read-only slots have no editors and ignore edits. Main thread. */
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/dataviewbox.h"
#include "ui/dataview/jdataview.h"
#include "ui/windows/toolwindows/filepreferences.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_jcolor.h"
#include "zol_string.h"
#include "zol_translation.h"

namespace {

// Presents search-path slots as an editable table inside a box. The class is registered first,
// then a box is made from a dictionary, and fpviewer_setup later builds the table with the box as
// its client. From then on the table sends messages by name: the getters read a slot afresh for
// every cell, and the setters write to the slot source and may ask the controller to refresh the
// rows. No slot data is cached here, so the slot source is the one place where values live. The
// messages work only while their names agree between the column table, the setup code and the
// class registration.
constexpr int32_t viewer_box_flags = 71;
constexpr int32_t viewer_class_flags = 0x42000;

// Null until registration succeeds. It serves both as the class to allocate from and as the mark
// that fpviewer_initclass has done its work.
t_class *viewer_class = nullptr;

// The row reference holds the number itself and is never dereferenced: row reference 3 is slot 3.
int32_t slot_of(t_rowref row)
{
    return static_cast<int32_t>(reinterpret_cast<t_ptr_int>(row));
}

namespace fpviewer_local {
bool is(t_symbol *s, const char *name)
{
    return s == gensym(name);
}

// The owner field can hold an object of another class, so the class name is checked before the
// cast. A missing or foreign owner gives null.
filepreferences *controller_of(fpviewer *x)
{
    return x->owner && object_classname(x->owner) == gensym("filepreferences")
               ? reinterpret_cast<filepreferences *>(x->owner)
               : nullptr;
}
}  // namespace fpviewer_local

// An owner may change its slots in answer to an edit, so the rows are matched again afterwards.
// For the user's slots no refresh is requested here.
void refresh_with_owner(fpviewer *x)
{
    filepreferences *c = fpviewer_local::controller_of(x);
    if (c && c->owner) filepreferences_refresh(&c->ob);
}

void *viewer_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // (patcher, box dictionary), as every box is made
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;  // only from a box dictionary
    auto *x = static_cast<fpviewer *>(object_alloc(viewer_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, viewer_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Set before the dictionary is applied, so that a stored row height can replace it.
    x->rowheight = 14;
    attr_dictionary_process(x, d);
    // Comes last, once the attributes hold their final values.
    jbox_ready(&x->box);
    return x;
}

void viewer_free(fpviewer *x) noexcept
{
    // The table goes first, while the box that is its client is still whole.
    if (x->dv) object_free(x->dv);
    x->dv = nullptr;
    jbox_free(&x->box);
}

// Unknown columns, and those drawn as checkboxes, give empty text. The result is cut to fit and
// always terminated: with a size of 8, "Documents" becomes "Documen".
void *viewer_getcelltext(fpviewer *x, t_symbol *column, t_rowref row, char *text,
                         t_ptr_int size) noexcept
{
    if (!text || size < 1) return nullptr;
    t_symbol *path = nullptr, *label = nullptr;
    char number[32] = "";
    const char *out = "";
    if (fpviewer_local::is(column, "name") || fpviewer_local::is(column, "path")) {
        filepreferences_slotget(fpviewer_source(x), slot_of(row), &path, &label, nullptr);
        t_symbol *s = fpviewer_local::is(column, "name") ? label : path;
        out = s ? s->s_name : "";
    } else if (fpviewer_local::is(column, "slot")) {
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(slot_of(row)));
        out = number;
    }
    std::snprintf(text, static_cast<size_t>(size), "%s", out);
    return nullptr;
}

// Handled stays 0 for the name and path columns, and value is then left untouched; their content
// comes from viewer_getcelltext. Flags are fetched only for the two checkbox columns: flags of
// 0x101 give 1 in both, 0x100 gives 0 for "recursive" and 1 for "includeincollective".
void *viewer_getcellvalue(fpviewer *x, t_symbol *column, t_rowref row, t_atom_long *handled,
                          t_atom *value) noexcept
{
    if (handled) *handled = 0;
    if (!value) return nullptr;
    uint32_t flags = 0;
    if (fpviewer_local::is(column, "recursive") ||
        fpviewer_local::is(column, "includeincollective"))
        filepreferences_slotget(fpviewer_source(x), slot_of(row), nullptr, nullptr, &flags);
    if (fpviewer_local::is(column, "slot"))
        atom_setlong(value, slot_of(row));
    else if (fpviewer_local::is(column, "recursive"))
        atom_setlong(value, (flags & FILEPREFS_SUBFOLDERS) ? 1 : 0);
    else if (fpviewer_local::is(column, "includeincollective"))
        atom_setlong(value, (flags & FILEPREFS_EMBEDDED) ? 1 : 0);
    else return nullptr;
    if (handled) *handled = 1;
    return nullptr;
}

// The count is cleared first, so other columns and a failed allocation report no types. On success
// the list is heap memory, and release set to 1 tells the caller to free it.
void *viewer_getcellfiletypes(fpviewer *, t_symbol *column, t_rowref, t_atom_long *count,
                              t_fourcc **types, char *release) noexcept
{
    if (count) *count = 0;
    if (!fpviewer_local::is(column, "path") || !count || !types || !release) return nullptr;
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    if (!*types) return nullptr;
    (*types)[0] = ZOL_FOURCC('f', 'o', 'l', 'd');  // folders are chosen
    *count = 1;
    *release = 1;
    return nullptr;
}

void *viewer_textcolor(fpviewer *x, t_symbol *, t_rowref, t_jrgba *colour) noexcept
{
    if (colour) *colour = t_jrgba{x->textrgba[0], x->textrgba[1], x->textrgba[2], x->textrgba[3]};
    return nullptr;
}

// Serves column headers and cells alike, so both show the clue filed under the column's name.
void *viewer_clue(fpviewer *, t_symbol *column, t_rowref, t_symbol **group, t_symbol **item,
                  t_atom_long *flag) noexcept
{
    if (group) *group = gensym("filepreferenceswindow");
    if (item) *item = column;
    if (flag) *flag = 1;
    return nullptr;
}

// The choice is made per row, so locked and editable slots can stand in one table. A locked row
// also gets its options cleared.
void *text_component(fpviewer *x, t_rowref row, t_atom_long *kind, t_atom_long *options,
                     t_atom_long editor_options)
{
    const bool readonly = filepreferences_slotreadonly(fpviewer_source(x), slot_of(row));
    if (kind) *kind = readonly ? JCOLUMN_COMPONENT_NONE : JCOLUMN_COMPONENT_TEXTEDITOR;
    if (options) *options = readonly ? 0 : editor_options;
    return nullptr;
}

void *viewer_name_rowcomponent(fpviewer *x, t_symbol *, t_rowref row, t_atom_long *kind,
                               t_atom_long *options) noexcept
{
    return text_component(x, row, kind, options, JCOLUMN_TEXT_ONESYMBOL);
}

// The choose button works together with viewer_getcellfiletypes, which supplies the file types for
// this column.
void *viewer_path_rowcomponent(fpviewer *x, t_symbol *, t_rowref row, t_atom_long *kind,
                               t_atom_long *options) noexcept
{
    return text_component(x, row, kind, options,
                          JCOLUMN_TEXT_ONESYMBOL | JCOLUMN_TEXT_HASBUTTON |
                              JCOLUMN_TEXT_CHOOSEBUTTON);
}

// Read-only slots show a checkbox too, because their setting must stay visible; set_bit is what
// ignores a click on them.
void *viewer_checkbox_rowcomponent(fpviewer *, t_symbol *, t_rowref, t_atom_long *kind,
                                   t_atom_long *) noexcept
{
    if (kind) *kind = JCOLUMN_COMPONENT_CHECKBOX;
    return nullptr;
}

// A typed value: a symbol as it is, a string's text interned, anything else the empty symbol.
t_symbol *symbol_of(t_ptr_int ac, t_atom *av)
{
    if (ac < 1 || !av) return gensym("");
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    if (atom_gettype(av) == atomtype_obj) {
        t_object *o = static_cast<t_object *>(atom_getobj(av));
        if (o && object_classname(o) == gensym("string")) {
            const char *text = string_getptr(reinterpret_cast<t_string *>(o));
            // gensym keeps its own copy of the text, so the symbol does not depend on the string
            // object's lifetime.
            return gensym(text ? text : "");
        }
    }
    return gensym("");
}

// Shared by the name and path setters. The read-only test is repeated here because the message can
// arrive without an editor having been offered. A value that is neither symbol nor string is
// stored as the empty symbol.
void *set_text(fpviewer *x, t_rowref row, t_ptr_int ac, t_atom *av, bool path)
{
    t_object *source = fpviewer_source(x);
    if (filepreferences_slotreadonly(source, slot_of(row))) return nullptr;
    t_symbol *value = symbol_of(ac, av);
    if (path) filepreferences_slotsetpath(source, slot_of(row), value);
    else filepreferences_slotsetname(source, slot_of(row), value);
    refresh_with_owner(x);
    return nullptr;
}

void *viewer_name_setvalue(fpviewer *x, t_symbol *, t_rowref row, t_ptr_int ac, t_atom *av) noexcept
{
    return set_text(x, row, ac, av, false);
}

void *viewer_path_setvalue(fpviewer *x, t_symbol *, t_rowref row, t_ptr_int ac, t_atom *av) noexcept
{
    return set_text(x, row, ac, av, true);
}

// Reads the current flags, changes one bit and writes the whole set back, so the other bits
// survive: clearing 0x1 in 0x101 leaves 0x100. A missing value counts as off.
void set_bit(fpviewer *x, t_rowref row, t_ptr_int ac, t_atom *av, uint32_t bit)
{
    t_object *source = fpviewer_source(x);
    const int32_t slot = slot_of(row);
    if (filepreferences_slotreadonly(source, slot)) return;
    uint32_t flags = 0;
    filepreferences_slotget(source, slot, nullptr, nullptr, &flags);
    if (ac > 0 && av && atom_getlong(av) != 0) flags |= bit;
    else flags &= ~bit;
    filepreferences_slotsetflags(source, slot, flags);
    refresh_with_owner(x);
}

void *viewer_recursive_setvalue(fpviewer *x, t_symbol *, t_rowref row, t_ptr_int ac,
                                t_atom *av) noexcept
{
    set_bit(x, row, ac, av, FILEPREFS_SUBFOLDERS);
    return nullptr;
}

void *viewer_includeincollective_setvalue(fpviewer *x, t_symbol *, t_rowref row, t_ptr_int ac,
                                          t_atom *av) noexcept
{
    set_bit(x, row, ac, av, FILEPREFS_EMBEDDED);
    if (filepreferences_slotreadonly(fpviewer_source(x), slot_of(row)) || !x->dv) return nullptr;
    uint32_t flags = 0;
    // The flags are read back rather than taken from the typed value, since the source may have
    // refused the change. With 0x101 stored the "recursive" cell is disabled; with 0x1 it is
    // enabled.
    filepreferences_slotget(fpviewer_source(x), slot_of(row), nullptr, nullptr, &flags);
    // An embedded folder's subfolders setting cannot be changed.
    jdataview_enablecell(x->dv, gensym("recursive"), row, (flags & FILEPREFS_EMBEDDED) ? 0 : 1);
    return nullptr;
}

// Answers both selecting and unselecting, since either can change which of the controller's
// commands apply.
void *viewer_selection(fpviewer *x, t_rowref) noexcept
{
    if (x->owner) object_method(x->owner, gensym("refreshcommands"));
    return nullptr;
}

void *viewer_doubleclick(fpviewer *) noexcept
{
    return nullptr;
}

void read_theme(const char *name, double (&out)[4])
{
    jcolor_getcolor(gensym(name), out, nullptr);
}

// Describes one table column. The name is the key the cell handlers compare against, and
// rowcomponent and setvalue are message names that must be registered on the class. A null
// rowcomponent makes the column display-only, and setvalue is then not read.
struct Column {
    const char *name;
    const char *label;
    int32_t width, minimum, maximum;
    bool numeric, hideable;
    const char *rowcomponent;
    const char *setvalue;
};

// A new entry also needs its name handled in viewer_getcelltext or viewer_getcellvalue, or its
// cells stay blank. Widths are start, minimum and maximum: "path" opens at 350 and can range from
// 35 to 1000.
const Column columns[] = {
    {"slot", "#", 35, 20, 100, true, false, nullptr, nullptr},
    {"name", "Name", 120, 35, 250, false, true, "name_rowcomponent", "name_setvalue"},
    {"path", "Path", 350, 35, 1000, false, false, "path_rowcomponent", "path_setvalue"},
    {"recursive", "Subfolders", 60, 20, 100, true, false, "recursive_rowcomponent",
     "recursive_setvalue"},
    {"includeincollective", "Embedded", 60, 20, 100, true, false,
     "includeincollective_rowcomponent", "includeincollective_setvalue"},
};

namespace fpviewer_local {
template <class F>
void add(t_class *c, F f, const char *name)
{
    class_addcodemethod(c, as_method(f), name);
}
}  // namespace fpviewer_local

}  // namespace

// Null has two causes, no valid controller or a controller without an owner, and the slot
// functions treat both as the user's slots.
t_object *fpviewer_source(fpviewer *x) noexcept
{
    filepreferences *c = fpviewer_local::controller_of(x);
    return c ? c->owner : nullptr;
}

// Builds the table once; later calls return at once. The controller argument only decides whether
// the "Embedded" column exists. The slot source is found through the owner field, which this
// function does not set. No rows are added here.
void fpviewer_setup(fpviewer *x, filepreferences *controller) noexcept
{
    if (x->dv) return;
    read_theme("inspector_background", x->brgba);
    read_theme("refbar_stripe2", x->frgba);
    read_theme("zolwindow_posttext", x->textrgba);
    read_theme("inspector_selectedrow", x->frgba2);
    t_object *dv = jdataview_new();
    // The table field stays null on failure, so a later call can try again.
    if (!dv) return;
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 1);
    // The cast drops any fraction: a row height of 14.7 gives 14.
    jdataview_setheight(dv, static_cast<int32_t>(x->rowheight));
    t_symbol *font = object_attr_getsym(x, gensym("fontname"));
    if (font) jdataview_setfontname(dv, font);
    jdataview_setfontsize(dv, object_attr_getfloat(x, gensym("fontsize")));
    const t_jrgba selection = {x->frgba2[0], x->frgba2[1], x->frgba2[2], x->frgba2[3]};
    jdataview_setselectcolor(dv, &selection);
    jdataview_setdragenabled(dv, 0);
    jdataview_setcanselect(dv, 1);
    jdataview_setcolumnheadercluemsg(dv, gensym("columnclue"));
    for (const Column &k : columns) {
        if (fpviewer_local::is(gensym(k.name), "includeincollective") &&
            !controller->showincludeincollective)
            continue;
        t_jcolumn *column = jdataview_addcolumn(dv, gensym(k.name), nullptr);
        // The "#" heading is used as it stands, while the other labels go through translation.
        jcolumn_setlabel(column, std::strcmp(k.label, "#") ? symbol_tr(gensym(k.label))
                                                          : gensym(k.label));
        jcolumn_setwidth(column, k.width);
        jcolumn_setminwidth(column, k.minimum);
        jcolumn_setmaxwidth(column, k.maximum);
        jcolumn_setnumeric(column, k.numeric ? 1 : 0);
        jcolumn_sethideable(column, k.hideable ? 1 : 0);
        jcolumn_setcellcluemsg(column, gensym("cellclue"));
        // Both messages are set together, so a column with an editor or checkbox also has a way to
        // store its value.
        if (k.rowcomponent) {
            jcolumn_setrowcomponentmsg(column, gensym(k.rowcomponent));
            jcolumn_setvaluemsg(column, gensym(k.setvalue), nullptr, nullptr);
        }
    }
    // Each pair names a table attribute and then the theme colour it is tied to; the call below
    // takes them in the opposite order.
    const struct { const char *attribute, *colour; } links[] = {
        {"selectcolor", "inspector_selectedrow"},     {"rowcolor1", "inspector_background"},
        {"rowcolor2", "refbar_stripe2"},              {"headertextcolor", "zolwindow_posttext"},
        {"headerbgcolor", "inspector_header_background"}, {"headerlinecolor", "inspector_headerline"},
    };
    for (const auto &l : links) jcolor_linkcolor(dv, gensym(l.colour), gensym(l.attribute));
    jdataview_setautosizerightcolumn(dv, 1);
    // Stored only when the table is complete, so no handler here finds a half-built one through
    // this field.
    x->dv = dv;
}

// Repeated calls do nothing once the class is registered. The table's own class is initialised
// first because fpviewer_setup creates an instance of it.
void fpviewer_initclass(void) noexcept
{
    if (viewer_class) return;
    jdataview_initclass();
    t_class *c = class_new("fpviewer", as_method(viewer_new), as_method(viewer_free),
                           sizeof(fpviewer), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, viewer_class_flags);
    dataviewbox_addcalls<fpviewer>(c);
    // These strings are matched at run time, so a misspelt one compiles but leaves its cells
    // without an answer. Two checkbox columns, the two clues and the two selection messages share
    // handlers under separate names.
    fpviewer_local::add(c, viewer_getcelltext, "getcelltext");
    fpviewer_local::add(c, viewer_getcellvalue, "getcellvalue");
    fpviewer_local::add(c, viewer_getcellfiletypes, "getcellfiletypes");
    fpviewer_local::add(c, viewer_clue, "columnclue");
    fpviewer_local::add(c, viewer_clue, "cellclue");
    fpviewer_local::add(c, viewer_textcolor, "textcolor");
    fpviewer_local::add(c, viewer_name_rowcomponent, "name_rowcomponent");
    fpviewer_local::add(c, viewer_path_rowcomponent, "path_rowcomponent");
    fpviewer_local::add(c, viewer_checkbox_rowcomponent, "recursive_rowcomponent");
    fpviewer_local::add(c, viewer_checkbox_rowcomponent, "includeincollective_rowcomponent");
    fpviewer_local::add(c, viewer_path_setvalue, "path_setvalue");
    fpviewer_local::add(c, viewer_name_setvalue, "name_setvalue");
    fpviewer_local::add(c, viewer_recursive_setvalue, "recursive_setvalue");
    fpviewer_local::add(c, viewer_includeincollective_setvalue, "includeincollective_setvalue");
    fpviewer_local::add(c, viewer_doubleclick, "doubleclick");
    fpviewer_local::add(c, viewer_selection, "selectedrow");
    fpviewer_local::add(c, viewer_selection, "unselected");
    dataviewbox_addattrs<fpviewer>(c);
    using V = fpviewer;
    class_addattr(c, attr_offset_new("owner", gensym("object"), 512, nullptr, nullptr,
                                     offsetof(V, owner)));
    // The defaults are attached after the attributes they describe have been added. The value 14
    // repeats the one set in viewer_new, and the two must be changed together.
    class_attr_addattr_parse(c, "rowheight", "default", gensym("atom"), 0, "14");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    // The class is published only after registration succeeds, so a failure leaves the pointer
    // null.
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) viewer_class = c;
}
