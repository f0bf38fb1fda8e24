// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector's answers to the table view's cell requests for its rows. Every request
   carries the row, an attreditor, which holds the attribute name and the list it works on; a
   row id that is not a live attreditor gets the empty answer. Answers stay within the room the
   caller gives: text buffers by their size, atom arrays by the count passed in. Main
   thread. */
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/inspector/attreditor.h"
#include "ui/inspector/attrqueries.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_filekind.h"
#include "zol_jcolor.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Room of a description buffer, which its caller gives without a size.
constexpr size_t description_size = 512;

// Symbols are interned, so the code below compares columns, styles and entries by pointer against
// these fields rather than by text.
struct Names {
    t_symbol *empty = gensym("");
    t_symbol *name = gensym("name");
    t_symbol *value = gensym("value");
    t_symbol *attrname = gensym("attrname");
    t_symbol *hidden = gensym("(hidden)");
    t_symbol *rgba = gensym("rgba");
    t_symbol *fill = gensym("fill");
    t_symbol *enumvals = gensym("enumvals");
    t_symbol *enumenabled = gensym("enumenabled");
    t_symbol *enum_ = gensym("enum");
    t_symbol *enumindex = gensym("enumindex");
    t_symbol *fontsize = gensym("fontsize");
    t_symbol *getunitstext = gensym("getunitstext");
    t_symbol *setunitsym = gensym("setunitsym");
    t_symbol *units = gensym("units");
    t_symbol *filterval = gensym("filterval");
    t_symbol *file = gensym("file");
    t_symbol *filefolder = gensym("filefolder");
    t_symbol *filetypemessage = gensym("filetypemessage");
    t_symbol *instanceattr = gensym("instanceattr");
    t_symbol *disabled_text = gensym("inspector_disabled_text");
    t_symbol *iceice = gensym("iceice");
    t_symbol *posttext = gensym("zolwindow_posttext");
    t_symbol *rowstate = gensym("inspector_rowstate");
};

// The table is a function-local static, so the gensym calls run on the first request instead of
// during static initialisation, and later requests reuse the same symbols.
const Names &names()
{
    static const Names all;
    return all;
}

// Gate for the row ids: the methods below use a row only through the pointer returned here, and
// null stands for anything that is not a live attreditor.
t_attreditor *row_of(void *row)
{
    static t_symbol *const attreditor = gensym("attreditor");
    // The order matters: the class name is read only after liveobject_check has accepted the
    // pointer, because reading the class of a freed object would touch released memory.
    if (!row || !liveobject_check(row) || object_classname(row) != attreditor) return nullptr;
    return static_cast<t_attreditor *>(row);
}

// A null buffer or a size of zero or less writes nothing, and null text counts as empty. snprintf
// cuts long text and still terminates it, so "label" into a size of 4 gives "lab".
void put_text(char *out, t_ptr_int size, const char *text)
{
    if (!out || size <= 0) return;
    std::snprintf(out, static_cast<size_t>(size), "%s", text ? text : "");
}

// The frozen text of the first member when some member has the attribute frozen.
struct FrozenText {
    t_atom_long length = 0;
    char *text = nullptr;
    FrozenText(t_attreditor *x)
    {
        // Both fields keep their null and zero defaults unless a first member exists and some
        // member is frozen. The text then comes from the first member alone, so it stays empty
        // when only a later member is frozen.
        t_object *first = attreditor_firstmember(x);
        if (first && objectlist_anyfrozen(x->list, x->name))
            object_attr_getdisplaytext(first, x->name, 1, &length, &text);
    }
    // The destructor hands the text back on leaving the scope, so text must not be used after its
    // FrozenText is gone, and an instance must not be copied, since both copies would release one
    // pointer.
    ~FrozenText() { object_attr_freedisplaytext(length, text); }
    bool shown() const { return length > 0; }
};

// With several objects selected the label comes from the first member only. When the list yields
// no first member the plain attribute name stands in, so callers get a symbol to read either way.
t_symbol *label_of(t_attreditor *x)
{
    t_object *first = attreditor_firstmember(x);
    return first ? object_attr_getlabel(first, x->name) : x->name;
}

// An attribute whose name begins with an underscore is shown under the translated "(hidden)" text.
// Both cell_text and cell_textlength go through here, so the drawn text and its measured length
// agree; cell_value gives the real name instead.
t_symbol *attrname_text(t_attreditor *x)
{
    return x->name->s_name[0] == '_' ? symbol_tr(names().hidden) : x->name;
}

void theme_colour(t_symbol *name, t_jrgba *out)
{
    double c[4] = {0, 0, 0, 0};
    jcolor_getcolor(name, c, nullptr);  // a missing colour stays transparent black
    *out = {c[0], c[1], c[2], c[3]};
}

// Finds which menu item is the present value, or -1 when there is none. For enum and fontsize the
// first atom of the value is searched among the items; for enumindex the stored number is itself
// the index. Any other style stays at -1.
t_atom_long selected_index(t_object *first, t_symbol *name, t_symbol *style, int32_t count,
                           const t_atom *items)
{
    const Names &k = names();
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_atom_long index = -1;
    if (object_attr_getvalueof(first, name, &ac, &av) == ZOL_ERR_NONE && ac > 0 && av) {
        if (style == k.enum_ || style == k.fontsize) {
            // The loop stops once index is set, so the first of several equal items wins. With
            // items 10, 12, 12 and a value of 12 the answer is 1.
            for (int32_t i = 0; i < count && index < 0; ++i) {
                if (atom_equal(&items[i], av)) index = i;
            }
        } else if (style == k.enumindex) {
            index = atom_getlong(av);
        }
    }
    sysmem_freeptr(av);
    return index;
}

// One byte per item; an item the "enumenabled" list holds no entry for counts as enabled.
char *enabled_flags(t_object *first, t_symbol *name, int32_t count)
{
    t_object *table = nullptr;
    // The entry found in the object must be a dictionary before it is cast to one below; an entry
    // of another class is treated like a missing one.
    if (count <= 0 || object_obex_lookup(first, names().enumenabled, &table) != ZOL_ERR_NONE ||
        !table || !object_classname_compare(table, gensym("dictionary")))
        return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Unlike the arrays from object_attr_getvalueof in this file, these atoms are not released
    // here; they are only read to fill the flags.
    if (dictionary_getatoms(reinterpret_cast<t_dictionary *>(table), name, &ac, &av) !=
            ZOL_ERR_NONE ||
        ac <= 0 || !av)
        return nullptr;
    auto *flags = sysmem_newptr(count);
    if (!flags) return nullptr;
    for (int32_t i = 0; i < count; ++i) flags[i] = i < ac ? static_cast<char>(atom_getlong(&av[i])) : 1;
    return flags;
}

// The inspector is asked by message for its row state, and the result may be null, which sortdata
// checks before storing anything.
t_inspector_rowstate *rowstate_of(t_object *inspector)
{
    return static_cast<t_inspector_rowstate *>(object_method(inspector, names().rowstate));
}

/* The messages */

void *cell_text(t_object *, t_symbol *column, void *row, char *text, t_ptr_int size) noexcept
{
    const Names &k = names();
    // Clearing first means that each early return, an unknown column or a list without a first
    // member leaves a terminated empty string instead of whatever the buffer held.
    put_text(text, size, "");
    t_attreditor *x = row_of(row);
    if (!x || !text || size <= 0) return nullptr;
    if (column == k.name) {
        // A frozen attribute is written as its label followed by the frozen text in braces, such
        // as "Size {12}". The FrozenText must live until snprintf has read its text.
        // cell_textlength has to follow this layout.
        FrozenText frozen(x);
        if (frozen.shown())
            std::snprintf(text, static_cast<size_t>(size), "%s {%s}", label_of(x)->s_name,
                          frozen.text);
        else
            put_text(text, size, label_of(x)->s_name);
    } else if (column == k.value) {
        if (t_object *first = attreditor_firstmember(x)) {
            t_atom_long length = 0;
            char *shown = nullptr;
            object_attr_getdisplaytext(first, x->name, 0, &length, &shown);
            put_text(text, size, shown);
            object_attr_freedisplaytext(length, shown);
        }
    } else if (column == k.attrname) {
        put_text(text, size, attrname_text(x)->s_name);
    }
    return nullptr;
}

// Gives the length of the text that cell_text would write into a large enough buffer, so a change
// to the wording of one has to be made in the other as well.
void *cell_textlength(t_object *, t_symbol *column, void *row, t_atom_long *length) noexcept
{
    const Names &k = names();
    if (!length) return nullptr;
    *length = 0;
    t_attreditor *x = row_of(row);
    if (!x) return nullptr;
    if (column == k.name) {
        FrozenText frozen(x);
        *length = static_cast<t_atom_long>(std::strlen(label_of(x)->s_name));
        // The 3 covers the space and the two braces that cell_text adds. For "Size {12}" that is 4
        // for the label, 2 for the frozen text and 3 more, 9 in all.
        if (frozen.shown()) *length += frozen.length + 3;
    } else if (column == k.value) {
        if (t_object *first = attreditor_firstmember(x)) {
            char *shown = nullptr;
            // The text is made only to learn its length, which is written straight into the
            // caller's variable, and is then released at once.
            object_attr_getdisplaytext(first, x->name, 0, length, &shown);
            object_attr_freedisplaytext(*length, shown);
        }
    } else if (column == k.attrname) {
        *length = static_cast<t_atom_long>(std::strlen(attrname_text(x)->s_name));
    }
    return nullptr;
}

// Here count works both ways: on entry it is the number of atoms the caller has room for, on
// return the number written.
void *cell_value(t_object *, t_symbol *column, void *row, t_atom_long *count,
                 t_atom *atoms) noexcept
{
    const Names &k = names();
    t_attreditor *x = row_of(row);
    if (!count) return nullptr;
    // The room has to be saved before count is zeroed; zeroing early makes every later return
    // without a value report no atoms.
    const t_atom_long room = *count;
    *count = 0;
    if (!x || !atoms || room <= 0) return nullptr;
    if (column == k.name || column == k.attrname) {
        atom_setsym(atoms, column == k.name ? label_of(x) : x->name);
        *count = 1;
        return nullptr;
    }
    t_object *first = attreditor_firstmember(x);
    if (column != k.value || !first) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Only a plain rgba attribute counts as a colour here. One marked as a fill takes the general
    // path below, where its value may have a different number of atoms.
    const bool colour = object_attr_getstyle(first, x->name) == k.rgba &&
                        !attr_entry_long(attreditor_firstattribute(x), k.fill);
    if (colour && room >= 4) {
        // Read straight into the caller's room.
        ac = 4;
        av = atoms;
        // Success alone is not enough: av must still point at the caller's array, since a getter
        // may have put an array of its own there. In that case the array is released and the value
        // is read again below.
        if (object_attr_getvalueof(first, x->name, &ac, &av) == ZOL_ERR_NONE && av == atoms) {
            *count = ac;
            return nullptr;
        }
        // Only an array that is not the caller's may be freed. Both variables are then reset so
        // that the second read starts with no array and a zero count.
        if (av != atoms) sysmem_freeptr(av);
        ac = 0;
        av = nullptr;
    }
    if (object_attr_getvalueof(first, x->name, &ac, &av) == ZOL_ERR_NONE && av) {
        // A value longer than the room is cut: four atoms with room for two give the first two and
        // a count of 2.
        const int32_t given = ac < room ? ac : static_cast<int32_t>(room);
        for (int32_t i = 0; i < given; ++i) atoms[i] = av[i];
        *count = given;
    }
    sysmem_freeptr(av);
    return nullptr;
}

// Fills the pop-up menu of the value column. The count is not read on entry, so atoms must have
// room for ATTREDITOR_MENU_ITEMS. For another column or a dead row none of the outputs is touched,
// so the caller has to preset them.
void *cell_menu(t_object *, t_symbol *column, void *row, t_atom_long *count, t_atom *atoms,
                char **enabled, t_atom_long *selected) noexcept
{
    const Names &k = names();
    t_attreditor *x = row_of(row);
    if (!x || column != k.value || !count || !atoms) return nullptr;
    t_object *attribute = attreditor_firstattribute(x);
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (attribute) object_attr_getvalueof(attribute, k.enumvals, &ac, &av);
    // Items past the limit are dropped. The flags and the selection below both work with this
    // reduced number, so an enum value that matches only a dropped item is reported as -1.
    const int32_t given = av ? (ac < ATTREDITOR_MENU_ITEMS ? ac : ATTREDITOR_MENU_ITEMS) : 0;
    for (int32_t i = 0; i < given; ++i) atoms[i] = av[i];
    *count = given;
    sysmem_freeptr(av);
    t_object *first = attreditor_firstmember(x);
    // The flag array becomes the caller's to release; null means that there are no flags to apply.
    if (enabled) *enabled = first ? enabled_flags(first, x->name, given) : nullptr;
    if (selected)
        *selected = first ? selected_index(first, x->name, object_attr_getstyle(first, x->name),
                                           given, atoms)
                          : -1;
    return nullptr;
}

// The units text comes from the first member, which writes into the caller's buffer itself. The
// buffer is cleared beforehand, so a method that writes nothing leaves an empty text.
void *cell_units(t_object *, t_symbol *column, void *row, char *text, t_ptr_int size) noexcept
{
    put_text(text, size, "");
    t_attreditor *x = row_of(row);
    t_object *first = x ? attreditor_firstmember(x) : nullptr;
    if (!first || column != names().value || !text || size <= 0) return nullptr;
    object_method(first, names().getunitstext, x->name, text, size);
    // Ends the text inside the buffer whatever the object's method wrote there. The size was
    // checked to be positive above, so the index is at least 0.
    text[size - 1] = '\0';
    return nullptr;
}

// Setting a unit goes to each live member of the list, while cell_units reads it back from the
// first one only. Members that have been freed are skipped.
void *cell_setunits(t_object *, t_symbol *column, void *row, t_symbol *unit) noexcept
{
    t_attreditor *x = row_of(row);
    if (!x || column != names().value) return nullptr;
    for (int32_t i = 0; x->list && i < x->list->count; ++i) {
        t_object *member = x->list->members[i];
        if (liveobject_check(member)) object_method(member, names().setunitsym, x->name, unit);
    }
    return nullptr;
}

// The array is not released here: it is handed to the caller through atoms along with its count. A
// count of 0 means there is nothing to read, whichever check failed.
void *cell_unitsyms(t_object *, t_symbol *column, void *row, t_atom_long *count,
                    t_atom **atoms) noexcept
{
    t_attreditor *x = row_of(row);
    if (!count) return nullptr;
    *count = 0;
    t_object *attribute = x ? attreditor_firstattribute(x) : nullptr;
    if (!attribute || column != names().value || !atoms) return nullptr;
    int32_t ac = 0;
    if (object_attr_get(attribute, names().units) &&
        object_attr_getvalueof(attribute, names().units, &ac, atoms) == ZOL_ERR_NONE)
        *count = ac;
    return nullptr;
}

// Picks one of the inspector's two row colours. Without a live row or an inspector the output
// keeps the value the caller put there.
void *cell_color(t_object *, t_symbol *, void *row, t_ptr_int alternate, t_jrgba *out) noexcept
{
    t_attreditor *x = row_of(row);
    if (x && out && x->inspector) *out = alternate ? x->inspector->frgba : x->inspector->brgba;
    return nullptr;
}

// The buffer must hold at least description_size bytes, since no size comes with the call. A row
// that is no longer live clears the text.
void *cell_description(t_object *, t_symbol *, void *row, char *text) noexcept
{
    t_attreditor *x = row_of(row);
    if (text) put_text(text, description_size, x ? label_of(x)->s_name : "");
    return nullptr;
}

// Null means that the attribute has no filterval entry or that the row has no attribute.
t_symbol *cell_filterval(t_object *, t_symbol *, void *row) noexcept
{
    t_attreditor *x = row_of(row);
    t_object *attribute = x ? x->attribute : nullptr;
    return attribute && object_attr_get(attribute, names().filterval)
               ? object_attr_getsym(attribute, names().filterval)
               : nullptr;
}

// The row's filestyle decides who supplies the types: for file the first member does, through the
// message named by its attribute; for filefolder one type is made here; any other style is looked
// up among the file kinds. Without a filestyle the count is 0, and flag is left as it was.
void *cell_filetypes(t_object *, t_symbol *, void *row, t_atom_long *count, t_fourcc **types,
                     char *flag) noexcept
{
    const Names &k = names();
    if (!count || !types) return nullptr;
    *count = 0;
    t_attreditor *x = row_of(row);
    if (!x || !x->filestyle || x->filestyle == k.empty) return nullptr;
    t_object *first = attreditor_firstmember(x);
    if (x->filestyle == k.file) {
        t_symbol *message = x->attribute && object_attr_get(x->attribute, k.filetypemessage)
                                ? object_attr_getsym(x->attribute, k.filetypemessage)
                                : nullptr;
        // The object fills count, types and flag itself. Nothing is written after this call, so
        // its answer reaches the caller unchanged.
        if (message && message != k.empty && first) object_method(first, message, count, types, flag);
        return nullptr;
    }
    if (x->filestyle == k.filefolder) {
        *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
        if (!*types) return nullptr;
        (*types)[0] = ZOL_FOURCC('f', 'o', 'l', 'd');
        *count = 1;
        if (flag) *flag = 1;
        return nullptr;
    }
    int32_t n = 0;
    char allocated = 0;
    if (filekind_getfiletypes(x->filestyle, &n, types, &allocated) != 0) {
        *count = 0;
        return nullptr;
    }
    *count = n;
    if (flag) *flag = n > 0 ? 1 : 0;
    return nullptr;
}

// The attribute name column is indented by one level. The label column takes over that indent only
// while the attribute name column exists but is not visible, so just one of the two carries it.
t_atom_long cell_indentlevel(t_object *, t_symbol *column, void *row) noexcept
{
    // The table has to be fetched before the local variable called names is declared, because that
    // variable hides the function from there on.
    const Names &k = names();
    t_attreditor *x = row_of(row);
    if (!x) return 0;
    if (column == k.attrname) return 1;
    t_object *dataview = x->inspector ? x->inspector->dataview : nullptr;
    t_jcolumn *names = dataview ? jdataview_getnamedcolumn(dataview, k.attrname) : nullptr;
    return column == k.name && names && !jcolumn_getvisible(names) ? 1 : 0;
}

void *row_object(t_object *, void *row) noexcept
{
    return row_of(row);
}

// The name cell becomes a text component only for an attribute marked instanceattr, whose name can
// be edited through name_setvalue. Otherwise the kind is none and options is not written.
void *name_component(t_object *, t_symbol *, void *row, t_atom_long *kind, t_atom_long *options,
                     t_symbol **symbol) noexcept
{
    t_attreditor *x = row_of(row);
    if (!x || !kind || !options) return nullptr;
    const bool instance = attr_entry_long(attreditor_firstattribute(x), names().instanceattr) != 0;
    *kind = instance ? ATTREDITOR_CELL_TEXT : ATTREDITOR_CELL_NONE;
    if (instance) *options = 1;
    if (symbol) *symbol = x->name;
    return nullptr;
}

// The choice of component for the value is left to attreditor_getcellkind; this method only checks
// the row and the pointers and adds the attribute name.
void *value_component(t_object *, t_symbol *, void *row, t_atom_long *kind, t_atom_long *options,
                      t_symbol **symbol) noexcept
{
    t_attreditor *x = row_of(row);
    if (!x || !kind || !options) return nullptr;
    attreditor_getcellkind(x, kind, options);
    if (symbol) *symbol = x->name;
    return nullptr;
}

// Takes the new name from the first atom, which may be a symbol or a string object. An atom of
// another type, such as a number, renames with the empty entry of the table.
void *name_setvalue(t_object *, t_symbol *, void *row, t_atom_long ac, t_atom *av) noexcept
{
    t_attreditor *x = row_of(row);
    if (!x || ac <= 0 || !av) return nullptr;
    t_symbol *name = names().empty;
    if (atom_gettype(av) == atomtype_sym) name = atom_getsym(av);
    else if (atomisstring(av))
        name = gensym(string_getptr(static_cast<t_string *>(atom_getobj(av))));
    attreditor_rename(x, name);
    return nullptr;
}

void *name_textcolor(t_object *, t_symbol *, void *row, t_jrgba *out) noexcept
{
    const Names &k = names();
    t_attreditor *x = row_of(row);
    t_object *first = x ? attreditor_firstmember(x) : nullptr;
    if (!first || !out) return nullptr;
    // The order sets the priority: a disabled attribute shows the disabled colour even when it is
    // frozen too. Disabled is judged by the first member, frozen by any member of the list.
    if (object_attr_getdisabled(first, x->name)) theme_colour(k.disabled_text, out);
    else if (objectlist_anyfrozen(x->list, x->name)) theme_colour(k.iceice, out);
    else theme_colour(k.posttext, out);
    return nullptr;
}

// Writes only for a disabled attribute. In every other case the colour the caller passed in
// stands, so it must be set beforehand.
void *value_textcolor(t_object *, t_symbol *, void *row, t_jrgba *out) noexcept
{
    t_attreditor *x = row_of(row);
    t_object *first = x ? attreditor_firstmember(x) : nullptr;
    if (first && out && object_attr_getdisabled(first, x->name))
        theme_colour(names().disabled_text, out);
    return nullptr;
}

// While the inspector is showing what can be saved, this marks names whose attribute is not saved
// in every member. A frozen value in any member, or a parameter attribute, keeps the ordinary
// style.
void *name_textstyle(t_object *, t_symbol *, void *row, t_atom_long *style) noexcept
{
    t_attreditor *x = row_of(row);
    t_object *first = x ? attreditor_firstmember(x) : nullptr;
    if (!first || !style || !x->inspector || !x->inspector->showsaveable) return nullptr;
    if (!objectlist_allsaved(x->list, x->name) && !objectlist_anyfrozen(x->list, x->name) &&
        !object_attr_isparameter(first, x->name))
        *style = 2;
    return nullptr;
}

// Called by the table view's sort without its client; non-zero keeps a before b.
t_atom_long name_sort(void *a, void *b) noexcept
{
    // Rows that compare equal give 1, so ties keep a before b. A dead row arrives in
    // attreditor_compare as null.
    return attreditor_compare(row_of(a), row_of(b)) <= 0 ? 1 : 0;
}

// Only the pointer is kept, not a copy of the sort information, so whoever reads it from the row
// state depends on the table view's structure still existing.
void *sortdata(t_object *x, t_symbol *, t_jdataview_sortinfo *info) noexcept
{
    if (t_inspector_rowstate *state = rowstate_of(x)) state->sortdata = info;
    return nullptr;
}

void *cell_clue(t_object *, t_symbol *column, void *row, t_symbol **title, t_symbol **text,
                t_atom_long *lookup, t_atom_long *flag) noexcept
{
    // The row is passed on without a check here, so attreditor_getclue has to cope with null for a
    // dead row.
    attreditor_getclue(row_of(row), column, title, text, lookup, flag);
    return nullptr;
}

}  // namespace

// Ties each function to the message name it answers to. The names are plain strings, so a misspelt
// one leaves the message unanswered instead of failing to compile. The functions with name_ or
// value_ in front serve a single column and ignore the column argument.
void inspector_addrowmethods(t_class *c) noexcept
{
    if (!c) return;
    class_addcodemethod(c, as_method(cell_text), "getcelltext");
    class_addcodemethod(c, as_method(cell_textlength), "getcelltextlength");
    class_addcodemethod(c, as_method(cell_value), "getcellvalue");
    class_addcodemethod(c, as_method(cell_menu), "getcellmenu");
    class_addcodemethod(c, as_method(cell_units), "getcellunits");
    class_addcodemethod(c, as_method(cell_setunits), "setcellunits");
    class_addcodemethod(c, as_method(cell_unitsyms), "getcellunitsyms");
    class_addcodemethod(c, as_method(cell_color), "getcellcolor");
    class_addcodemethod(c, as_method(cell_description), "getcelldescription");
    class_addcodemethod(c, as_method(cell_filterval), "getcellfilterval");
    class_addcodemethod(c, as_method(cell_filetypes), "getcellfiletypes");
    class_addcodemethod(c, as_method(cell_indentlevel), "getcellindentlevel");
    class_addcodemethod(c, as_method(row_object), "getrowobject");
    class_addcodemethod(c, as_method(name_component), "name_rowcomponent");
    class_addcodemethod(c, as_method(value_component), "value_rowcomponent");
    class_addcodemethod(c, as_method(name_setvalue), "name_setvalue");
    class_addcodemethod(c, as_method(name_textcolor), "name_textcolor");
    class_addcodemethod(c, as_method(value_textcolor), "value_textcolor");
    class_addcodemethod(c, as_method(name_textstyle), "name_textstyle");
    class_addcodemethod(c, as_method(name_sort), "name_sort");
    class_addcodemethod(c, as_method(sortdata), "sortdata");
    class_addcodemethod(c, as_method(cell_clue), "cell_clue");
}
