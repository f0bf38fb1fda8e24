// SPDX-License-Identifier: GPL-3.0-or-later
/* The attreditor class: a row's making, its value cell's kind, order, clue, revert test,
   renaming and the messages drop targets send it. A row that leaves the rows table while
   still a row id of the table view would be a freed pointer the view hands back, so a row is
   taken out of the view before it is replaced. The inspector's cell answers are in
   attreditor_cells.cpp. Main thread. */
#include "ui/inspector/attreditor.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/inspectorstate.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Symbols are interned, so the code compares these members by pointer. A text used in such a test
// has to come through gensym as well.
struct Names {
    t_symbol *empty = gensym("");
    t_symbol *nobox = gensym("nobox");
    t_symbol *attribute = gensym("attribute");
    t_symbol *varname = gensym("varname");
    t_symbol *usercanset = gensym("usercanset");
    t_symbol *instanceattr = gensym("instanceattr");
    t_symbol *order = gensym("order");
    t_symbol *label = gensym("label");
    t_symbol *attrname = gensym("attrname");
    t_symbol *tool = gensym("tool");
    t_symbol *msgattrname = gensym("msgattrname");
    t_symbol *getformat = gensym("getformat");
    t_symbol *dragdisabled = gensym("dragdisabled");
    t_symbol *droprole = gensym("droprole");
    t_symbol *patcher = gensym("patcher");
    t_symbol *box = gensym("box");
    t_symbol *newobj = gensym("newobj");
    t_symbol *nofontpanel = gensym("nofontpanel");
    t_symbol *clearitem = gensym("clearitem");
    t_symbol *fixedwidth = gensym("fontpanel_isfixedwidth");
    t_symbol *attr_renamed = gensym("attr_renamed");
    t_symbol *atom = gensym("atom");
    t_symbol *noclue = gensym("No reference description available");
};

// The static is built on the first call, so no gensym runs while the program's globals are still
// being initialised. Later calls return the same set.
const Names &names()
{
    static const Names all;
    return all;
}

// Null until attreditor_initclass has registered the class; attreditor_new makes no row while it
// is null.
t_class *attreditor_class = nullptr;

// Null counts as not live, so callers can pass a field such as x->attribute without a test of
// their own.
bool live(t_object *o)
{
    return o && liveobject_check(o);
}

// The detach is skipped for an attribute object that is gone: either attreditor_notify has already
// set the field to null, or the live check refuses the pointer. The list and the inspector are not
// owned and are left alone.
void attreditor_free(t_attreditor *x) noexcept
{
    if (live(x->attribute)) object_detach_byptr(x, x->attribute);
    sysmem_freeptr(x->revert);
    x->revert = nullptr;
    x->revertcount = 0;
}

}  // namespace

// On success the atoms read from the first member are not copied: the row takes the array over,
// and attreditor_free releases it. On failure, or for an empty value, revert and revertcount are
// not touched.
void attreditor_keeprevert(t_attreditor *x) noexcept
{
    t_object *first = attreditor_firstmember(x);
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (first && object_attr_getvalueof(first, x->name, &ac, &av) == ZOL_ERR_NONE && ac > 0 &&
        av) {
        x->revert = av;
        x->revertcount = ac;
        return;
    }
    // Reached only when the value was not taken over, so an array that came with a failed or empty
    // read is released here.
    sysmem_freeptr(av);
}

namespace {

// The test asks the prototype dictionary of the member's class, not the member itself. A missing
// prototype, a missing key and an entry with no atoms all answer false.
bool prototype_holds(t_object *member, t_symbol *name)
{
    t_dictionary *prototype = dictionary_prototypefromclass(object_class(member));
    int32_t ac = 0;
    t_atom *av = nullptr;
    return prototype && dictionary_getatoms(prototype, name, &ac, &av) == ZOL_ERR_NONE && ac > 0;
}

// Takes the row stored under name out of the table view and the rows table, and frees it.
void drop_stored(t_inspector_rowstate *inspector, t_symbol *name, t_attreditor *keep)
{
    t_object *stored = nullptr;
    if (hashtab_lookup(inspector->rows, name, &stored) != ZOL_ERR_NONE || !stored) return;
    // The row being kept may itself be stored under this name; without this test it would be freed
    // while its caller still uses it.
    if (stored == &keep->ob) return;
    attreditor_leaveview(inspector->dataview, reinterpret_cast<t_attreditor *>(stored));
    // chuckkey removes the entry without freeing the object, so the object_free below is the one
    // release. The key goes first, so the table does not hold a freed row.
    hashtab_chuckkey(inspector->rows, name);
    object_free(stored);
}

// The file-cell options and style of a style naming a file, or 0.
t_atom_long file_options(t_symbol *style)
{
    const char *text = style->s_name;
    // This must be tested before the plain "file" below, since "fileclear" contains "file" too and
    // would get 0x19 instead of 0x10009.
    if (std::strstr(text, "fileclear")) return 0x10009;
    // These are substring matches, so a new style name containing one of the words becomes a file
    // cell as well. "filtertext" does not contain "file", so it passes through to plain_styles.
    if (std::strstr(text, "file") || std::strstr(text, "patcher") ||
        std::strstr(text, "application"))
        return 0x19;
    return 0;
}

// One style that maps straight to a fixed kind and options word; styles that need to look at the
// attribute or the member are handled in cell_for_style.
struct StyleCell {
    const char *style;
    t_atom_long kind;
    t_atom_long options;
};

// Searched by whole name, and only after the named tests and file_options in cell_for_style have
// failed. An entry whose name contains "file", "patcher" or "application" would therefore never be
// reached.
const StyleCell plain_styles[] = {
    {"text_large", ATTREDITOR_CELL_TEXT, 0x48},
    {"text_large_stringobject", ATTREDITOR_CELL_TEXT, 0x4448},
    {"time", ATTREDITOR_CELL_TEXT, 0x80},
    {"filtertext", ATTREDITOR_CELL_TEXT, 0x2000},
    {"pitch", ATTREDITOR_CELL_TEXT, 0x8000},
    {"style", ATTREDITOR_CELL_MENU, 0x48},
    {"text_large_onesymbol", ATTREDITOR_CELL_TEXT, 0x49},
    {"scanbutton", ATTREDITOR_CELL_TEXT, 0x20408},
};

// Kind and options by style; false when the options are to be left as they are.
bool cell_for_style(t_attreditor *x, t_symbol *style, t_atom_long *kind, t_atom_long *options)
{
    t_object *first = attreditor_firstmember(x);
    const char *text = style ? style->s_name : "";
    // The comma expression sets the kind and then returns false. Colour and checkbox cells thus
    // leave the caller's options word as it was.
    if (!std::strcmp(text, "rgba")) return *kind = ATTREDITOR_CELL_COLOR, false;
    if (!std::strcmp(text, "onoff")) return *kind = ATTREDITOR_CELL_CHECKBOX, false;
    *kind = ATTREDITOR_CELL_TEXT;
    if (!std::strcmp(text, "enum")) return *kind = ATTREDITOR_CELL_MENU, *options = 8, true;
    if (!std::strcmp(text, "enumindex")) return *kind = ATTREDITOR_CELL_MENU, *options = 9, true;
    // The options start at 10 and gain one bit per condition. With nofontpanel and clearitem both
    // set, 10 | 0x10 | 0x20 gives 0x3a; a fixed-width font adds 0x80, making 0xba.
    if (!std::strcmp(text, "font")) {
        const Names &k = names();
        t_object *attribute = attreditor_firstattribute(x);
        *kind = ATTREDITOR_CELL_MENU;
        *options = 10;
        if (attr_entry_long(attribute, k.nofontpanel)) *options |= 0x10;
        if (attr_entry_long(attribute, k.clearitem)) *options |= 0x20;
        // The member is asked whether it has the attribute before its value is read, as not every
        // object with a font has this one.
        if (first && object_attr_get(first, k.fixedwidth) && object_attr_getchar(first, k.fixedwidth))
            *options |= 0x80;
        return true;
    }
    if (!std::strcmp(text, "fontsize")) return *options = 0x800, true;
    if (!std::strcmp(text, "text_onesymbol")) return *options = 1, true;
    if (style) {
        // Zero means the style names no file. Otherwise the style is also remembered in filestyle,
        // a side effect on the row that comes with asking for its cell kind.
        if (t_atom_long file = file_options(style)) {
            x->filestyle = style;
            return *options = file, true;
        }
    }
    for (const StyleCell &cell : plain_styles) {
        if (!std::strcmp(text, cell.style)) {
            *kind = cell.kind;
            *options = cell.options;
            return true;
        }
    }
    // Last resort for a missing or unlisted style: the cell stays a text cell, and the number kind
    // of the member's attribute picks the options. With neither kind 1 nor 2 the options are left
    // alone.
    const int32_t number = first ? object_attr_numberkind(first, x->name) : 0;
    if (number == 2) return *options = 0x100, true;
    if (number == 1) return *options = 0x200, true;
    return false;
}

// Splits rows into three groups before their orders are compared: 3 gives rank 0, 0 gives rank 1,
// -1 gives rank 2.
int order_rank(t_atom_long order)
{
    return order > 0 ? 0 : order == 0 ? 1 : 2;
}

// Reads the attribute object remembered by the row, not the one firstattribute would look up now.
t_atom_long order_of(t_attreditor *x)
{
    return attr_entry_long(x->attribute, names().order);
}

// The role may be held as a symbol or as a string object; the string's text is interned, so the
// caller can compare either by pointer. A target without the attribute, or with another type in
// it, gives null.
t_symbol *droprole_of(t_object *target)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_symbol *role = nullptr;
    if (object_attr_get(target, names().droprole) &&
        object_attr_getvalueof(target, names().droprole, &ac, &av) == ZOL_ERR_NONE && ac > 0 &&
        av) {
        if (atom_gettype(av) == atomtype_sym) role = atom_getsym(av);
        else if (atomisstring(av))
            role = gensym(string_getptr(static_cast<t_string *>(atom_getobj(av))));
    }
    // Releasing the atoms does not affect role, which is an interned symbol and not part of the
    // array.
    sysmem_freeptr(av);
    return role;
}

// A snapshot taken before a box is made, for new_box to compare with. Insertion can throw, and the
// catch keeps the exception from reaching attreditor_makemessagebox, which is noexcept and would
// end the program.
std::unordered_set<t_object *> boxes_of(t_object *patcher)
{
    std::unordered_set<t_object *> all;
    try {
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            all.insert(b);
    } catch (...) {
        all.clear();
    }
    return all;
}

// The box of the patcher that was not there before, or null.
t_object *new_box(t_object *patcher, const std::unordered_set<t_object *> &before)
{
    // Walks the patcher in its own order and stops at the first box missing from the snapshot, so
    // one box is found even if several were added.
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        if (!before.count(b)) return b;
    }
    return nullptr;
}

/* Messages of the class */

// The attribute object going away (an instance attribute deleted): the row forgets it.
void *attreditor_notify(t_attreditor *x, t_symbol *, t_symbol *message, void *sender,
                        void *) noexcept
{
    static t_symbol *const willfree = gensym("willfree");
    static t_symbol *const free = gensym("free");
    // The sender is compared because only the end of this row's own attribute object matters. Once
    // the field is null, attreditor_free and attreditor_rename skip the detach, and the cell kind
    // is worked out as for an attribute that cannot be set.
    if ((message == willfree || message == free) && sender == x->attribute)
        x->attribute = nullptr;
    return nullptr;
}

void *attreditor_getname(t_attreditor *x, t_symbol **out) noexcept
{
    if (out) *out = x->name;
    return nullptr;
}

// The attribute can name a different message through msgattrname; when that is absent or the empty
// symbol, the row's own name is used.
void *attreditor_getmsgname(t_attreditor *x, t_symbol **out) noexcept
{
    t_object *attribute = x->attribute;
    t_symbol *message = attribute && object_attr_get(attribute, names().msgattrname)
                            ? object_attr_getsym(attribute, names().msgattrname)
                            : nullptr;
    if (out) *out = message && message != names().empty ? message : x->name;
    return nullptr;
}

// The count goes through a 32-bit local because object_attr_getvalueof takes an int32_t pointer
// while the message passes a t_atom_long. A dead member or a failed read reports a count of 0.
void *attreditor_getcurrentvalue(t_attreditor *x, t_atom_long *ac, t_atom **av) noexcept
{
    if (!ac || !av) return nullptr;
    t_object *first = attreditor_firstmember(x);
    int32_t count = static_cast<int32_t>(*ac);
    if (!first || object_attr_getvalueof(first, x->name, &count, av) != ZOL_ERR_NONE) count = 0;
    *ac = count;
    return nullptr;
}

// Needs both the remembered attribute object, which answers, and a live first member, which is its
// argument; p and a are passed on unread.
void *attreditor_getformat(t_attreditor *x, void *p, void *a) noexcept
{
    t_object *first = attreditor_firstmember(x);
    return x->attribute && first ? object_method(x->attribute, names().getformat, first, p, a)
                                 : nullptr;
}

// Hands out the row's own array, not a copy. The caller must not free it, and it is valid only as
// long as the row is.
void *attreditor_getrevertvalues(t_attreditor *x, t_atom_long *ac, t_atom **av) noexcept
{
    if (ac) *ac = x->revertcount;
    if (av) *av = x->revert;
    return nullptr;
}

void *attreditor_getfirstobject(t_attreditor *x, t_object **out) noexcept
{
    if (out) *out = attreditor_firstmember(x);
    return nullptr;
}

// The flag can be 1 only when the first member is a "newobj" box. It is then 1 if the attribute
// belongs to the box, or if the separate object inside the box does not have it.
void *attreditor_sendboxattr(t_attreditor *x, t_atom_long *flag) noexcept
{
    t_object *first = attreditor_firstmember(x);
    t_atom_long answer = 0;
    if (first && object_classname(first) == names().newobj) {
        t_object *inside = jbox_get_object(first);
        answer = object_attr_isjboxattr(first, x->name) ||
                         (inside && inside != first && !object_attr_get(inside, x->name))
                     ? 1
                     : 0;
    }
    if (flag) *flag = answer;
    return nullptr;
}

t_atom_long attreditor_candrag(t_attreditor *x) noexcept
{
    return attr_entry_long(attreditor_firstattribute(x), names().dragdisabled) ? 0 : 1;
}

// The flag is 0 for every row, whatever was dropped.
void *attreditor_selectdropped(t_attreditor *, t_atom_long *flag) noexcept
{
    if (flag) *flag = 0;
    return nullptr;
}

void *attreditor_dropaction(t_attreditor *x, t_object *target, t_object *view) noexcept
{
    if (!live(target)) return nullptr;
    t_symbol *role = droprole_of(target);
    const Names &k = names();
    // A target with this role need not be a patcher itself; the patcher shown by the view is then
    // used, and without a view nothing is made.
    if (role == k.patcher) {
        t_object *patcher = ispatcher(target) ? target
                            : view            ? patcherview_get_patcher(view)
                                              : nullptr;
        if (patcher) attreditor_makemessagebox(x, patcher, nullptr, nullptr);
    } else if (role == k.box) {
        if (t_object *patcher = jbox_get_patcher(target))
            attreditor_makemessagebox(x, patcher, target, nullptr);
    }
    return nullptr;
}

}  // namespace

void attreditor_initclass(void) noexcept
{
    // Makes repeated calls harmless, so attreditor_new can call this every time.
    if (attreditor_class) return;
    t_class *c = class_new("attreditor", as_method(attreditor_new), as_method(attreditor_free),
                           sizeof(t_attreditor), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    // The quoted names are what senders look up, and as_method casts away the signatures. The
    // compiler will not notice when a handler's parameters stop matching what its senders pass.
    class_addcodemethod(c, as_method(attreditor_notify), "notify");
    class_addcodemethod(c, as_method(attreditor_getname), "getname");
    class_addcodemethod(c, as_method(attreditor_getmsgname), "getmsgname");
    class_addcodemethod(c, as_method(attreditor_getcurrentvalue), "getcurrentvalue");
    class_addcodemethod(c, as_method(attreditor_getformat), "getformat");
    class_addcodemethod(c, as_method(attreditor_getrevertvalues), "getrevertvalues");
    class_addcodemethod(c, as_method(attreditor_getfirstobject), "getfirstobject");
    class_addcodemethod(c, as_method(attreditor_sendboxattr), "sendboxattr");
    class_addcodemethod(c, as_method(attreditor_candrag), "candrag");
    class_addcodemethod(c, as_method(attreditor_selectdropped), "selectdropped");
    class_addcodemethod(c, as_method(attreditor_dropaction), "dropaction");
    // The attribute reads the field directly at its offset, so dragrole must remain a symbol
    // pointer.
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_attreditor, dragrole))));
    class_register(names().nobox, c);
    attreditor_class = c;
    inspector_shared()->attreditor_class = c;
}

t_attreditor *attreditor_new(t_inspector_rowstate *inspector, t_objectlist *list, t_symbol *name,
                             int32_t shown, int32_t heldrow) noexcept
{
    attreditor_initclass();
    if (!attreditor_class || !inspector || !inspector->rows || !name) return nullptr;
    auto *x = static_cast<t_attreditor *>(object_alloc(attreditor_class));
    if (!x) return nullptr;
    const Names &k = names();
    x->inspector = inspector;
    x->list = list;
    x->name = name;
    // firstattribute reads x->list and x->name, so both must be set before this call. Attaching to
    // the result is what brings its notifications to attreditor_notify.
    x->attribute = attreditor_firstattribute(x);
    if (x->attribute) object_attach_byptr_register(x, x->attribute, k.nobox);
    x->dragrole = k.attribute;
    x->shown = shown ? 1 : 0;
    x->heldrow = heldrow ? 1 : 0;
    // Revert values and the prototype test are about one object, so a row over several members
    // gets neither here. attreditor_differsfromrevert answers 0 as long as a row has no revert
    // values.
    if (objectlist_getcount(list) == 1) {
        attreditor_keeprevert(x);
        if (t_object *first = attreditor_firstmember(x))
            x->hasprototypevalue = prototype_holds(first, name) ? 1 : 0;
    }
    // The conditional binds weaker than ||, so this reads as (all basic, or the name is varname) ?
    // 1 : 0.
    x->basic = objectlist_allbasic(list, name) || name == k.varname ? 1 : 0;
    x->boxattr = objectlist_alljboxattr(list, name) ? 1 : 0;
    // The earlier row must leave the view and the table before the new one is stored under the
    // same key; afterwards the lookup would find the new row instead.
    drop_stored(inspector, name, x);
    hashtab_store(inspector->rows, name, &x->ob);
    return x;
}

void attreditor_getcellkind(t_attreditor *x, t_atom_long *kind, t_atom_long *options) noexcept
{
    if (!x || !kind || !options) return;
    const Names &k = names();
    t_object *attribute = attreditor_firstattribute(x);
    t_object *first = attreditor_firstmember(x);
    // No remembered attribute object, or one that says the user cannot set it: an instance
    // attribute still gets a text cell, the others get no cell. The options word is not written in
    // this branch.
    if (!x->attribute || !object_method(x->attribute, k.usercanset)) {
        *kind = attr_entry_long(attribute, k.instanceattr) ? ATTREDITOR_CELL_TEXT : ATTREDITOR_CELL_NONE;
    } else {
        t_symbol *style = first ? object_attr_getstyle(first, x->name) : nullptr;
        // The return value is not needed: options are either written or left as the caller passed
        // them. Callers should therefore set the word before calling, since the line below may
        // only add a bit to it.
        cell_for_style(x, style, kind, options);
    }
    if (first && object_attr_getdisabled(first, x->name)) *options |= ATTREDITOR_OPTION_DISABLED;
}

int32_t attreditor_differsfromrevert(t_attreditor *x) noexcept
{
    t_object *first = x ? attreditor_firstmember(x) : nullptr;
    // With no live member or nothing remembered there is nothing to compare, which counts as no
    // difference.
    if (!first || !x->revert || x->revertcount <= 0) return 0;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(first, x->name, &ac, &av) != ZOL_ERR_NONE || ac <= 0 || !av) {
        sysmem_freeptr(av);
        return 0;
    }
    // A different count is a difference by itself, and the loop then does not run, so neither
    // array is read past its end. For 1 2 3 against 1 2 4 the loop stops at the third atom with 1.
    int32_t differs = ac != x->revertcount ? 1 : 0;
    for (int32_t i = 0; !differs && i < ac; ++i) differs = atom_equal(&av[i], &x->revert[i]) ? 0 : 1;
    sysmem_freeptr(av);
    return differs;
}

t_atom_long attreditor_compare(t_attreditor *a, t_attreditor *b) noexcept
{
    if (!a || !b) return 0;
    const t_atom_long oa = order_of(a), ob = order_of(b);
    t_atom_long result = 0;
    // Rank decides before value: orders 5 and 0 have ranks 0 and 1, giving -1, so the row with
    // order 5 comes first.
    if (order_rank(oa) != order_rank(ob)) {
        result = order_rank(oa) < order_rank(ob) ? -1 : 1;
    } else if (oa != ob) {
        // Positive ascending; negative from -1 down.
        result = oa > 0 ? (oa < ob ? -1 : 1) : (oa > ob ? -1 : 1);
    } else {
        // Reached only for equal orders. Without sort data, or when sorting by another column than
        // "attrname", labels are compared; a row with no live member falls back on its name.
        const t_jdataview_sortinfo *sort = a->inspector ? a->inspector->sortdata : nullptr;
        const bool by_name = sort && sort->column && jcolumn_getname(sort->column) == names().attrname;
        t_object *fa = attreditor_firstmember(a), *fb = attreditor_firstmember(b);
        t_symbol *ta = by_name || !fa ? a->name : object_attr_getlabel(fa, a->name);
        t_symbol *tb = by_name || !fb ? b->name : object_attr_getlabel(fb, b->name);
        const int c = std::strcmp(ta->s_name, tb->s_name);  // unsigned bytes, as strcmp
        result = c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // The reversal covers the whole result, order groups included. Orders 2 and 5 give -1
    // ascending and 1 descending, so in a descending sort the negative orders come first.
    const t_jdataview_sortinfo *sort = a->inspector ? a->inspector->sortdata : nullptr;
    return sort && !sort->ascending ? -result : result;
}

void attreditor_getclue(t_attreditor *x, t_symbol *column, t_symbol **title, t_symbol **text,
                        t_atom_long *lookup, t_atom_long *flag) noexcept
{
    const Names &k = names();
    if (flag) *flag = 0;
    // For the tool column only the flag is written; title, text and lookup keep what the caller
    // put there.
    if (!x || column == k.tool) return;
    // With lookup set to 1, title and text are not display texts but keys, the class name and the
    // attribute name.
    if (x->inspector && x->inspector->cluelookupattr) {
        if (title) *title = x->inspector->clueclass ? x->inspector->clueclass : k.empty;
        if (text) *text = x->name;
        if (lookup) *lookup = 1;
        return;
    }
    t_symbol *label = x->attribute && object_attr_get(x->attribute, k.label)
                          ? object_attr_getsym(x->attribute, k.label)
                          : nullptr;
    if (title) *title = label && label != k.empty ? label : x->name;
    // Translated at each call, since the stored symbol is the untranslated text.
    if (text) *text = symbol_tr(k.noclue);
    if (lookup) *lookup = 0;
}

t_zol_err attreditor_makemessagebox(t_attreditor *x, t_object *patcher, t_object *box,
                                    t_object **made) noexcept
{
    // Cleared before the first return, so the caller reads null after any early failure.
    if (made) *made = nullptr;
    t_object *controller = x && patcher ? jpatcher_get_controller(patcher) : nullptr;
    if (!controller) return ZOL_ERR_INVALID_PTR;
    char message[512];
    // For an attribute named bgcolor this gives "bgcolor $1". The buffer holds 511 characters and
    // " $1" takes 3, so names of up to 508 bytes fit whole.
    std::snprintf(message, sizeof message, "%s $1", x->name->s_name);
    char text[600];
    // The quotes keep the message, which contains a space, together as the one value of @text. The
    // fixed part is 38 characters, so even a full 511-character message makes 549 and fits in 600.
    std::snprintf(text, sizeof text, "@zolclass message @text \"%s\" @fixwidth 1", message);
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, text) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_dictionary *boxd = dictionary_new();
    t_dictionary *entry = dictionary_new();
    // The result that stands if either dictionary could not be made; otherwise newobject's own
    // result replaces it.
    t_zol_err result = ZOL_ERR_OUT_OF_MEMORY;
    if (boxd && entry) {
        attr_args_dictionary(boxd, static_cast<int16_t>(ac), av);
        dictionary_appenddictionary(entry, names().box, reinterpret_cast<t_object *>(boxd));
        boxd = nullptr;  // the entry owns it
        // Must be taken before newobject, whose return value is an error code and not the box; the
        // new box is found by comparing the patcher with this set.
        std::unordered_set<t_object *> before = boxes_of(patcher);
        result = jpatchercontroller_newobject(controller, 0, entry);
        t_object *fresh = new_box(patcher, before);
        if (fresh && box) jpatchercontroller_connectobjects(controller, fresh, 0, box, 0, nullptr);
        if (made) *made = fresh;
    }
    // Still set only when the box dictionary never went into the entry. Freeing it after the
    // hand-over would free it twice, which is why the pointer is set to null above.
    if (boxd) object_free(boxd);
    if (entry) object_free(entry);
    sysmem_freeptr(av);
    return result;
}

void attreditor_rename(t_attreditor *x, t_symbol *newname) noexcept
{
    // Renaming to the same name stops here; going on would add the attribute and then delete it
    // under that one name.
    if (!x || !newname || newname == x->name) return;
    const Names &k = names();
    t_symbol *old = x->name;
    t_atom both[2];
    atom_setsym(&both[0], old);
    atom_setsym(&both[1], newname);
    // Sent while the old attribute still exists and the row still has its old name; both[0] is the
    // old name and both[1] the new one.
    objectlist_notify(x->list, k.attr_renamed, both);
    t_object *first = attreditor_firstmember(x);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The value has to be read before the old attribute is deleted, as it becomes the new
    // attribute's starting value. Without a live member ac stays 0 and av null.
    if (first) object_attr_getvalueof(first, old, &ac, &av);
    // The same list gains the new name and loses the old: a row over the held objects renames
    // the held objects' attribute, never the inspectees'.
    if (live(x->attribute)) object_detach_byptr(x, x->attribute);  // before it is deleted
    t_object *added = objectlist_addinstanceattr(x->list, newname, k.atom, ac, av);
    sysmem_freeptr(av);
    objectlist_deleteattr(x->list, old);
    // May be null when the attribute could not be added; the row then goes on without an attribute
    // object, and nothing is attached.
    x->attribute = added;
    if (added) object_attach_byptr_register(x, added, k.nobox);
    t_inspector_rowstate *inspector = x->inspector;
    // Removes the old key without freeing the row, which lives on under its new name.
    hashtab_chuckkey(inspector->rows, old);
    // Another row may already be stored under the new name; it leaves the view and is freed before
    // this one takes its key.
    drop_stored(inspector, newname, x);
    x->name = newname;
    hashtab_store(inspector->rows, newname, &x->ob);
    // The row id is the row's address, which a rename does not change, so the view needs only a
    // redraw and no removal and re-adding.
    if (inspector->dataview) jdataview_redrawrow(inspector->dataview, x);
}

void attreditor_leaveview(t_object *dataview, t_attreditor *x) noexcept
{
    // row2id fills in the section that holds the row. A negative id or a null section means the
    // view does not hold it, so calling this for a row never shown does nothing.
    t_jdataview_section *section = nullptr;
    if (!dataview || !x || jdataview_row2id(dataview, x, &section) < 0 || !section) return;
    jdataview_deleterowfromsection(dataview, section, x);
}

t_attreditor *attreditor_addrow(t_inspector_rowstate *inspector, t_objectlist *list,
                                t_symbol *name, int32_t heldrow) noexcept
{
    t_attreditor *row = attreditor_new(inspector, list, name, 1, heldrow);
    // The row is already in the rows table at this point, and joins the view only if it could be
    // made.
    if (row) jdataview_addrow(inspector->dataview, row);
    return row;
}

void attreditor_droprow(t_inspector_rowstate *inspector, t_attreditor *x) noexcept
{
    if (!inspector || !x) return;
    t_symbol *name = x->name;  // read first: the delete frees the row
    // The view must let go first: the row is its own row id, and deleting the table entry frees
    // it.
    attreditor_leaveview(inspector->dataview, x);
    hashtab_delete(inspector->rows, name);
}

t_object *attreditor_firstmember(t_attreditor *x) noexcept
{
    t_object *first = objectlist_first(x->list);
    // A list may still hold an object that has been freed, so the pointer is checked before use.
    // Only the first entry is tried: null does not mean that the list is empty.
    return first && liveobject_check(first) ? first : nullptr;
}

// Looks the attribute up on the member at each call, unlike x->attribute, which is the object
// remembered at creation or at the last rename.
t_object *attreditor_firstattribute(t_attreditor *x) noexcept
{
    t_object *first = attreditor_firstmember(x);
    return first ? object_attr_get(first, x->name) : nullptr;
}
