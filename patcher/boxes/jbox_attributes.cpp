// SPDX-License-Identifier: GPL-3.0-or-later
/* The attributes and messages every box class gets from jbox_initclass, in the order they are
   added; the creation flags choose the optional groups. Each carries "jboxattr" 1, which tells
   a box attribute from the object's own, and all but the five internal switches (opaque,
   editactive, useimagebuffer, paintoverchildren, prototypename) also carry ZOL_ATTR_BOX, which
   keeps them out of the object's own dictionary. Main thread. */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/prefs/translation/translation_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/boxes/painting/jbox_drawing.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/attributes/jpatcher_accessors.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"
#include "patcher/boxes/files/jbox_save_internal.h"

namespace {

// Supplies the accessors behind the common box attributes and the code that hangs them on a class.
// jbox_initclass makes each attribute with its getter and setter, add puts it on the class and
// writes its inspector look, and mark_box_attributes then goes over the finished set by name, so
// it has to run after the adding. At run time the accessors take the box as a t_jbox: getters
// answer through the give_ helpers, and setters store into the box's fields and mostly report the
// change to the patcher through attributes_tell. jbox_switch_unchanged recognises some of the
// setters by address, so it lives beside them.
constexpr int32_t hidden_readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_READABLE |
                                    ZOL_ATTR_USER_NOT_WRITABLE;  // 770
// Leaves out ZOL_ATTR_NOT_WRITABLE: for attributes kept from the user that code may still set.
constexpr int32_t hidden = ZOL_ATTR_USER_NOT_READABLE | ZOL_ATTR_USER_NOT_WRITABLE;  // 768

// The cast is unchecked, so these accessors belong only on classes whose objects begin with a
// t_jbox.
t_jbox *box(void *x)
{
    return static_cast<t_jbox *>(x);
}

// A box without a patcher has nobody to tell, so setters can call this without testing b_patcher
// first.
void attributes_tell(t_jbox *b, t_symbol *kind)
{
    if (b->b_patcher) jpatcher_boxnotify(b->b_patcher, &b->b_ob, kind);
}

// Looks the symbol up on each call. Setters that run for every loaded box keep a static symbol and
// use the overload above.
void attributes_tell(t_jbox *b, const char *kind)
{
    attributes_tell(b, gensym(kind));
}

// Answers a getter with one atom, in the caller's array or in one atom_alloc makes. A null value
// still gives an object atom and success; neighbour_get uses that for "no neighbour".
t_zol_err give_object(int32_t *ac, t_atom **av, void *value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setobj(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err give_symbol(int32_t *ac, t_atom **av, t_symbol *value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    // Null becomes the empty symbol, so the atom always carries a symbol; zolfilename_get counts
    // on this when the box holds no other object.
    atom_setsym(*av, value ? value : gensym(""));
    return ZOL_ERR_NONE;
}

t_zol_err give_long(int32_t *ac, t_atom **av, t_atom_long value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, value);
    return ZOL_ERR_NONE;
}

// Folds any nonzero number to 1, so 5 stores 1, and no atoms gives 0. The setters compare the
// result with the stored field, which works only while the fields hold just 0 or 1.
char switch_of(int32_t ac, t_atom *av)
{
    return ac > 0 && av && atom_getlong(av) != 0 ? 1 : 0;
}

// The object inside the box, or the box itself when it holds none. Callers compare the answer with
// &b->b_ob to tell the two cases apart.
t_object *held(t_jbox *b)
{
    return b->b_firstin ? b->b_firstin : &b->b_ob;
}

// A symbol, a string object's text, anything else the empty symbol.
t_symbol *symbol_of(int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return gensym("");
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    if (atom_gettype(av) == atomtype_obj) {
        auto *object = static_cast<t_object *>(atom_getobj(av));
        // "getptr" is sent only after the class name is checked, since its answer is read as a C
        // string.
        if (object && object_classname(object) == gensym("string")) {
            auto *text = static_cast<const char *>(object_method(object, gensym("getptr")));
            if (text) return gensym(text);
        }
    }
    return gensym("");
}

}  // namespace

// Gives other files the conversion that symbol_of keeps inside the unnamed namespace.
t_symbol *jbox_atomsymbol(int32_t ac, t_atom *av) noexcept
{
    return symbol_of(ac, av);
}

namespace {

// Copies the terminating zero as well. The caller owns the copy and releases it with
// sysmem_freeptr; null means there was no memory.
char *copy_text(const char *text)
{
    size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(length + 1)));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

// Names the class of the object inside the box, and the box's own class only when nothing is
// inside.
t_zol_err zolclass_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_symbol(ac, av, object_classname(held(box(x))));
}

t_zol_err object_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, held(box(x)));
}

// The field is made on this ask when the box wants one.
t_zol_err textfield_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, jbox_textfield(box(x)));
}

// Reports on every call, even when the value stays the same. A caller that wants to pass over such
// sets asks jbox_switch_unchanged first.
t_zol_err hidden_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    static t_symbol *const kind = gensym("hidden");  // every box made from a file comes here
    box(x)->b_hidden = switch_of(ac, av);
    attributes_tell(box(x), kind);
    return ZOL_ERR_NONE;
}

t_zol_err hint_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_symbol(ac, av, gensym(box(x)->b_hint ? box(x)->b_hint : ""));
}

t_zol_err hint_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // The whole hint has to arrive as one symbol: a number or an empty list is refused and the old
    // hint stays. Atoms after the first are ignored.
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return ZOL_ERR_GENERIC;
    return jbox_set_hintstring(&box(x)->b_ob, atom_getsym(av)->s_name);
}

// Red, green, blue out of 255 of the 16 stock colours.
const unsigned char stock_colors[16][3] = {
    {255, 255, 255}, {204, 156, 97},  {255, 189, 156}, {204, 140, 140},
    {255, 156, 156}, {255, 227, 23},  {40, 204, 140},  {74, 156, 97},
    {97, 156, 156},  {156, 179, 255}, {194, 181, 207}, {153, 153, 255},
    {102, 102, 204}, {153, 102, 153}, {255, 92, 174},  {255, 138, 215}};

// The number of atoms chooses the form: one is an index into stock_colors, three are red, green
// and blue with full alpha, four or more add alpha. None or two are refused and the old colour
// stays.
t_zol_err color_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = box(x);
    if (ac < 1 || ac == 2 || !av) return ZOL_ERR_GENERIC;
    if (ac == 1) {
        t_atom_long index = atom_getlong(av);
        // Has to come before the table is read: -1 or 16 falls back to entry 0, white.
        if (index < 0 || index > 15) index = 0;
        // Scales bytes to the 0 to 1 range: index 5 is {255, 227, 23}, which gives about 1.0, 0.89
        // and 0.09.
        for (int i = 0; i < 3; ++i) b->b_color[i] = stock_colors[index][i] / 255.0;
        b->b_color[3] = 1.0;
    } else {
        for (int i = 0; i < 3; ++i) b->b_color[i] = atom_getfloat(&av[i]);
        // Three atoms carry no alpha, so the colour is made opaque instead of keeping the alpha of
        // the old one.
        b->b_color[3] = ac >= 4 ? atom_getfloat(&av[3]) : 1.0;
    }
    attributes_tell(b, "color");
    return ZOL_ERR_NONE;
}

// Neighbours are taken from the patcher's box list. A box with no patcher, or at the end of the
// list, answers a null object with no error.
t_zol_err neighbour_get(t_jbox *b, int32_t *ac, t_atom **av, bool next)
{
    t_object *found = nullptr;
    t_linklist *list = b->b_patcher ? jpatcher_boxlist(b->b_patcher) : nullptr;
    if (list) {
        void *out = nullptr;
        if (next) linklist_next(list, b, &out);
        else linklist_prev(list, b, &out);
        found = static_cast<t_object *>(out);
    }
    return give_object(ac, av, found);
}

t_zol_err nextobject_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return neighbour_get(box(x), ac, av, true);
}

t_zol_err prevobject_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return neighbour_get(box(x), ac, av, false);
}

// Another box of the patcher has the name.
bool name_taken(t_jbox *b, t_symbol *name)
{
    t_object *named = static_cast<t_object *>(
        b->b_patcher ? object_method(b->b_patcher, gensym("getnamedbox"), name) : nullptr);
    // The box's own present name does not count as taken. Without a patcher there is nothing to
    // clash with, and every name is free.
    return named && named != &b->b_ob;
}

// The name without a trailing "[n]", then with "[1]", "[2]", ... until one is free.
t_symbol *free_name(t_jbox *b, t_symbol *name)
{
    std::string base = name->s_name;
    size_t open = base.rfind('[');
    // Only a bracket pair that closes the name is cut, whatever stands inside it. Asked for
    // "dial[3]" with "dial[1]" taken, the base is "dial" and the answer is "dial[2]"; without the
    // cut, names would grow to "dial[3][1]".
    if (open != std::string::npos && !base.empty() && base.back() == ']') base.erase(open);
    for (long n = 1;; ++n) {
        t_symbol *candidate = gensym((base + "[" + std::to_string(n) + "]").c_str());
        // The name the box already has is accepted as well, which varname_set then treats as no
        // change.
        if (candidate == b->b_varname || !name_taken(b, candidate)) return candidate;
    }
}

// Gives the box a scripting name that no other box in its patcher has. A taken name is replaced by
// a numbered one, not refused, so the caller may end up with a name other than the one asked for.
// An empty name takes the old one away.
t_zol_err varname_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = box(x);
    t_symbol *name = symbol_of(ac, av);
    if (name == b->b_varname) return ZOL_ERR_NONE;
    // The empty name is exempt, as any number of boxes may be unnamed. A taken name also proves
    // that b_patcher is not null, which the renaming lookup below relies on.
    if (*name->s_name && name_taken(b, name)) {
        t_symbol *requested = name;
        // free_name builds strings and may throw; an exception leaving this noexcept function
        // would end the program.
        try {
            name = free_name(b, name);
        } catch (const std::bad_alloc &) {
            return ZOL_ERR_OUT_OF_MEMORY;
        }
        // A pasting patcher learns which name each pasted box got in place of its own.
        if (t_dictionary *renaming = jpatcher_getnamerenaming(b->b_patcher))
            dictionary_appendsym(renaming, requested, name);
        // A box called "dial[1]" that asks for a taken "dial" can be given "dial[1]" again; then
        // nothing is announced, though the renaming is already recorded.
        if (name == b->b_varname) return ZOL_ERR_NONE;
    }
    // Sent while b_varname still holds the old name, so a listener can read which name goes away.
    // "varname_set" follows once the new one is stored. Without this order the old name could not
    // be found from the box.
    if (b->b_varname && *b->b_varname->s_name) attributes_tell(b, "varname_unset");
    b->b_varname = name;
    if (*name->s_name) attributes_tell(b, "varname_set");
    return ZOL_ERR_NONE;
}

t_zol_err background_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = box(x);
    char value = switch_of(ac, av);
    // A repeated value stops here, so the box is not sent to the back again and keeps its place in
    // the order.
    if (value == b->b_background) return ZOL_ERR_NONE;
    b->b_background = value;
    jpatcher_boxbackgroundchanged(b->b_patcher, &b->b_ob);
    // Goes out for a change in either direction, and only after b_background holds the new value
    // and the patcher has been told.
    object_method(b, gensym("sendtoback"));
    attributes_tell(b, "background");
    return ZOL_ERR_NONE;
}

t_zol_err ignoreclick_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = box(x);
    static t_symbol *const kind = gensym("ignoreclick");  // every box made from a file comes here
    char old = b->b_ignoreclick;
    b->b_ignoreclick = switch_of(ac, av);
    attributes_tell(b, kind);
    // "annotation" is disabled while clicks are ignored. Going from 0 to 1 disables it, 1 to 0
    // enables it, and 1 to 1 disables it again. Going from 0 to 0 leaves it alone, so a state set
    // elsewhere survives.
    if (old == 1 || b->b_ignoreclick == 1)
        object_attr_setdisabled(b, gensym("annotation"), b->b_ignoreclick);
    return ZOL_ERR_NONE;
}

t_zol_err zolfilename_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jbox *b = box(x);
    // Only an object inside the box has a file name to report; otherwise null is passed on and
    // comes out as the empty symbol.
    t_class *c = b->b_firstin ? object_class(b->b_firstin) : nullptr;
    return give_symbol(ac, av, c ? c->c_filename : nullptr);
}

// The object's "helpname" answer, or null when it gives none.
t_symbol *helpname_of(t_object *object)
{
    if (!jbox_answers(object, gensym("helpname"))) return nullptr;
    // The object writes straight into this buffer, so there is room for 255 characters. Starting
    // from zeros, an object that writes nothing reads as having no help name.
    char name[256] = {};
    object_method(object, gensym("helpname"), name);
    // Ends the text whatever the object wrote, because gensym reads up to a zero.
    name[sizeof name - 1] = '\0';
    return name[0] ? gensym(name) : nullptr;
}

// The first text atom when it is a symbol or a string.
t_symbol *first_word(t_jbox *b)
{
    if (!b->b_binbuf || atombuf_count(b->b_binbuf) < 1) return nullptr;
    // Passes a count of one, so only the first atom is looked at. A number there gives the empty
    // symbol, turned to null below, and description_get keeps the name it had.
    t_symbol *word = symbol_of(1, atombuf_atoms(b->b_binbuf));
    return *word->s_name ? word : nullptr;
}

// Starts from the class name of the object inside and replaces it with something more telling when
// there is one: the object's help name first, then the first word typed in the box. Patchers get
// the name of their file, and "jbogus" objects only their help name.
t_zol_err description_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jbox *b = box(x);
    t_object *object = held(b);
    t_symbol *name = object_classname(object);
    if (name && userdb_hooks.nametab_lookup(name, nullptr, nullptr, nullptr) == 0) {
        // The text names the class only in a box that holds another object; a message or
        // comment box's text is what it says, not what it is.
        if (t_symbol *help = helpname_of(object)) name = help;
        else if (t_symbol *word = object != &b->b_ob ? first_word(b) : nullptr) name = word;
    }
    // Tests the name as the step above left it, so a patcher that was given a help name or a typed
    // word there keeps that.
    if (name == gensym("jpatcher")) {
        t_symbol *file = object_attr_getsym(object, gensym("filename"));
        // A patcher with no file name is described by its own name. A bpatcher showing "drums"
        // reads "bpatcher - drums", any other patcher "patcher - drums".
        if (!file || !*file->s_name) file = object_attr_getsym(object, gensym("name"));
        std::string text = object_classname(b) == gensym("bpatcher") ? "bpatcher - "
                                                                      : "patcher - ";
        text += file ? file->s_name : "";
        name = gensym(text.c_str());
    } else if (name == gensym("jbogus")) {
        if (t_symbol *help = helpname_of(object)) name = help;
    }
    return give_symbol(ac, av, name);
}

t_zol_err opaque_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    box(x)->b_opaque = switch_of(ac, av);
    attributes_tell(box(x), "opaque");
    return ZOL_ERR_NONE;
}

t_zol_err useimagebuffer_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    box(x)->b_useimagebuffer = switch_of(ac, av);
    attributes_tell(box(x), "useimagebuffer");
    return ZOL_ERR_NONE;
}

t_zol_err presentation_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jbox *b = box(x);
    char value = switch_of(ac, av);
    // Needed for more than speed: setting 1 again would copy the patching rectangle over the place
    // the box was given in the presentation.
    if (value == b->b_presentation) return ZOL_ERR_NONE;
    b->b_presentation = value;
    const double *p = b->b_patching_rect;
    // A box entering the presentation starts out where it stands in the patching view, with the
    // same size.
    if (value) jbox_applyrect(b, gensym("presentation_rect"), p[0], p[1], p[2], p[3]);
    else {
        // Leaving the presentation clears the rectangle. The field is written directly here, so
        // the patcher is told separately that a rectangle was stored.
        for (double &v : b->b_presentation_rect) v = 0.0;
        if (b->b_patcher) jpatcher_boxrectstored(b->b_patcher, &b->b_ob);
    }
    attributes_tell(b, "presentation");
    return ZOL_ERR_NONE;
}

t_zol_err annotation_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    const char *text = box(x)->b_annotation;
    return give_symbol(ac, av, gensym(text ? text : ""));
}

t_zol_err annotation_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return ZOL_ERR_GENERIC;
    t_zol_err err = jbox_set_annotation_text(&box(x)->b_ob, atom_getsym(av)->s_name);
    // Reported only after the new text is in place; a failed copy leaves the old text and tells
    // nobody.
    if (err == ZOL_ERR_NONE) attributes_tell(box(x), "annotation");
    return err;
}

t_zol_err numinlets_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, jbox_countinlets(box(x)));
}

t_zol_err numoutlets_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, jbox_countoutlets(box(x)));
}

// Answers one symbol per outlet, in outlet order. An outlet with no type gives the empty symbol
// and is not skipped, so atom i belongs to outlet i: a typed, an untyped and a typed outlet give
// three atoms, the middle one empty.
t_zol_err outlettype_get(void *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    static t_symbol *const untyped = gensym("");  // read by every box saved
    t_jbox *b = box(x);
    int32_t count = outlet_count(&b->b_ob);
    // A box without outlets succeeds with a count of 0 and leaves the caller's array pointer as it
    // was.
    if (count == 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    // Read for every box saved, into room the reader lends: asked here without a call.
    char alloc = 0;
    // A lent array with room for more atoms than needed has its count cut to the number of
    // outlets, so the reader sees no leftovers.
    if (*ac >= count && *av) {
        *ac = count;
    } else if (atom_alloc_array(count, ac, av, &alloc) != ZOL_ERR_NONE) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    for (int32_t i = 0; i < count; ++i) {
        t_symbol *type = outlet_gettype(outlet_nth(&b->b_ob, i));
        (*av)[i].a_type = atomtype_sym;
        (*av)[i].a_w.w_sym = type ? type : untyped;
    }
    return ZOL_ERR_NONE;
}

// What the inspector is told about an attribute. A null text or a false switch means that setting
// is not written at all. The texts are parsed into atoms, so a label with spaces carries its own
// quotes: "\"Hide on Lock\"" stays one symbol.
struct Look {
    const char *label = nullptr;
    const char *category = nullptr;
    const char *style = nullptr;
    const char *defaultvalue = nullptr;
    bool save = false;
    bool paint = false;
    bool invisible = false;
};

// Works by attribute name on the class, so the attribute has to be added first. It also serves
// attributes that another function has added, such as "patching_rect".
void look(t_class *c, const char *name, const Look &l)
{
    t_symbol *sym = gensym("symbol");
    t_symbol *lng = gensym("long");
    if (l.label) class_attr_addattr_parse(c, name, "label", sym, 0, l.label);
    if (l.category) class_attr_addattr_parse(c, name, "category", sym, 0, l.category);
    if (l.style) class_attr_addattr_parse(c, name, "style", sym, 0, l.style);
    if (l.defaultvalue)
        class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, l.defaultvalue);
    if (l.save) class_attr_addattr_parse(c, name, "save", lng, 0, "1");
    if (l.paint) class_attr_addattr_parse(c, name, "paint", lng, 0, "1");
    if (l.invisible) class_attr_addattr_parse(c, name, "invisible", lng, 0, "1");
}

void add(t_class *c, t_object *attribute, const Look &l = {})
{
    // An attribute that could not be made is left out, and the rest of the class is still set up.
    if (!attribute) return;
    auto name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    // Before look, which finds the attribute through the class.
    class_addattr(c, attribute);
    if (name) look(c, name->s_name, l);
}

const Look invisible{nullptr, nullptr, nullptr, nullptr, false, false, true};

}  // namespace

// The inspector shows labels and the names of choices in the user's language; categories
// only once a translation was chosen, as the inspector groups by them.
void jbox_translatelook(t_class *c, t_symbol *name) noexcept
{
    if (!c || !name) return;
    static t_symbol *const texts[] = {gensym("label"), gensym("enumvals"), gensym("category")};
    const bool categories = translation_on() != 0;
    for (t_symbol *text : texts) {
        if (text == texts[2] && !categories) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        // Works on a copy of the setting's atoms; an attribute without this setting is passed
        // over.
        if (class_attr_attr_getvalueof(c, name, text, &ac, &av) != ZOL_ERR_NONE || !av) continue;
        bool changed = false;
        for (int32_t i = 0; i < ac; ++i) {
            if (atom_gettype(&av[i]) != atomtype_sym) continue;
            t_symbol *translated = symbol_tr(atom_getsym(&av[i]));
            // Symbols are unique, so getting the same pointer back means there is no different
            // text and nothing to write.
            if (translated == atom_getsym(&av[i])) continue;
            atom_setsym(&av[i], translated);
            changed = true;
        }
        if (changed) class_attr_attr_setvalueof(c, name, text, ac, av);
        // The atoms read above belong to this loop and are released on each round, whether or not
        // they were written back.
        sysmem_freeptr(av);
    }
}

namespace {

// Every attribute named here was added by jbox_initclass; the five internal switches are the
// ones without ZOL_ATTR_BOX.
void mark_box_attributes(t_class *c, int32_t first_count, const char *const *names)
{
    const char *const internal[] = {"opaque", "editactive", "useimagebuffer", "paintoverchildren",
                                    "prototypename"};
    for (int32_t i = 0; i < first_count; ++i) {
        t_symbol *name = gensym(names[i]);
        t_object *attribute = class_attr_get(c, name);
        // Names the class does not have are passed over, so one list serves every choice of flags;
        // "color", for example, is there only with ZOL_JBOX_COLOR.
        if (!attribute) continue;
        class_attr_addattr_parse(c, names[i], "jboxattr", gensym("long"), 0, "1");
        // Runs after the looks are written, since it translates the labels and choices already on
        // the class.
        jbox_translatelook(c, name);
        bool plain = false;
        for (const char *n : internal) plain = plain || std::strcmp(n, names[i]) == 0;
        if (plain) continue;
        auto flags = reinterpret_cast<t_ptr_uint>(object_method(attribute, gensym("getflags")));
        // The flag is added to those read just above, so the read-only and hidden flags given at
        // creation stay.
        object_method(attribute, gensym("setflags"),
                      reinterpret_cast<void *>(flags | static_cast<t_ptr_uint>(ZOL_ATTR_BOX)));
    }
}

}  // namespace

// Answers 1 when setting the attribute would leave the box as it is, so a caller can skip the
// setter and, with it, the notice to the patcher. In any doubt it answers 0 and the setter should
// run.
int32_t jbox_switch_unchanged(t_jbox *b, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    // Only a single long is judged here; a float, a symbol or a longer list is left to the
    // setter's own conversion.
    if (!b || !attribute || ac != 1 || !av || av->a_type != atomtype_long) return 0;
    // Only the stock setters: a class that overrides one of these attributes hears every set.
    const method setter = attr_accessor(attribute, 0);
    // The setter's address tells which field the attribute stands for. Any other setter gives
    // null, and so the answer 0.
    const char *field = setter == as_method(hidden_set)         ? &b->b_hidden
                        : setter == as_method(ignoreclick_set)  ? &b->b_ignoreclick
                        : setter == as_method(presentation_set) ? &b->b_presentation
                        : setter == as_method(background_set)   ? &b->b_background
                                                                : nullptr;
    // Has to fold numbers just as switch_of does: 7 counts as 1 and equals a stored 1.
    const char value = av->a_w.w_long != 0 ? 1 : 0;  // a long, as checked above
    // A set "ignoreclick" of 1 also disables "annotation" again: only 0 is passed over.
    if (field == &b->b_ignoreclick && value) return 0;
    return field && *field == value ? 1 : 0;
}

// Sets up a box class in a fixed order: the class flags and the place of b_obex, then the
// attributes with their looks, then the marking of them all, and last the messages. A null class
// is ignored.
void jbox_initclass(t_class *c, int32_t flags) noexcept
{
    if (!c) return;
    const uint32_t f = static_cast<uint32_t>(flags);
    c->c_flags |= ZOL_CLASS_FLAG_UI;
    if (f & ZOL_JBOX_MULTITOUCH) c->c_flags |= 0x40u;
    jboxview_initclass();
    jbox_layer_initclass();
    if (f & ZOL_JBOX_PATCHERVIEW) jboxview_addboxmethods(c);
    // The offset is counted from the start of the object, which is why the t_jbox has to come
    // first in a box's own structure.
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(t_jbox, b_obex)));
    t_symbol *chr = gensym("char");
    t_symbol *sym = gensym("symbol");
    t_symbol *obj = gensym("object");
    t_symbol *lng = gensym("long");
    t_symbol *f64 = gensym("float64");

    // These attributes are added by another function, so the lines below write their looks
    // directly instead of going through add.
    jbox_rect_addattributes(c);
    class_attr_addattr_parse(c, "presentation_rect", "label", sym, 0, "\"Presentation Rectangle\"");
    class_attr_addattr_parse(c, "presentation_rect", "category", sym, 0, "Appearance");
    class_attr_addattr_parse(c, "presentation_rect", "style", sym, 0, "rect");
    class_attr_addattr_parse(c, "presentation_rect", "default", gensym("atom"), 0, "0. 0. 0. 0.");
    look(c, "patching_rect", {"\"Patching Rectangle\"", "Appearance", "rect", nullptr, true});
    class_attr_addattr_parse(c, "patching_size", "min", f64, 0, "10. 10.");
    // There is no field behind this one: the getter works the value out each time, and there is no
    // setter.
    add(c, attribute_new("zolclass", sym, hidden_readonly, as_method(zolclass_get), nullptr),
        invisible);
    add(c, attribute_new("object", obj, hidden_readonly, as_method(object_get), nullptr),
        invisible);
    // With both accessors null, the value is read straight from the field at the given offset.
    add(c, attr_offset_new("patcher", obj, hidden_readonly, nullptr, nullptr,
                           offsetof(t_jbox, b_patcher)),
        invisible);
    add(c, attr_offset_new("hidden", chr, 0, nullptr, as_method(hidden_set),
                           offsetof(t_jbox, b_hidden)),
        {"\"Hide on Lock\"", "Appearance", "onoff", "0", true});
    jbox_font_addattributes(c, flags);
    add(c, attribute_new("hint", sym, 0, as_method(hint_get), as_method(hint_set)),
        {"Hint", "Description", "text_large_onesymbol"});
    if (f & ZOL_JBOX_COLOR)
        add(c, attr_offset_array_new("color", f64, 4, 0, nullptr, as_method(color_set), 0,
                                     offsetof(t_jbox, b_color)),
            {"Color", "Color", "rgba", nullptr, true});
    add(c, attribute_new("nextobject", obj, hidden_readonly, as_method(nextobject_get), nullptr),
        invisible);
    add(c, attribute_new("prevobject", obj, hidden_readonly, as_method(prevobject_get), nullptr),
        invisible);
    add(c, attr_offset_new("varname", sym, 0, nullptr, as_method(varname_set),
                           offsetof(t_jbox, b_varname)),
        {"\"Scripting Name\"", "Name", "filtertext"});
    class_attr_addattr_parse(c, "varname", "filterval", sym, 0, ".:");
    class_attr_addattr_parse(c, "varname", "unique", lng, 0, "1");
    // The braces fill Look in member order: label, category, style, default, save, paint,
    // invisible. The id is therefore saved with the box while staying out of the user's sight and
    // reach.
    add(c, attr_offset_new("id", sym, hidden_readonly, nullptr, nullptr, offsetof(t_jbox, b_id)),
        {"\"Object ID\"", nullptr, "text", nullptr, true, false, true});
    add(c, attr_offset_new("canhilite", chr, hidden_readonly, nullptr, nullptr,
                           offsetof(t_jbox, b_canhilite)),
        invisible);
    add(c, attr_offset_new("background", chr, 0, nullptr, as_method(background_set),
                           offsetof(t_jbox, b_background)),
        {"\"Include in Background\"", "Appearance", "onoff", "0", true});
    // With this flag the class decides about clicks: "ignoreclick" is hidden and read-only with a
    // default of 1, and "annotation" is disabled further down, in line with what ignoreclick_set
    // does for a single box.
    const bool lockclick = f & ZOL_JBOX_IGNORELOCKCLICK;
    add(c, attr_offset_new("ignoreclick", chr, lockclick ? hidden_readonly : 0, nullptr,
                           as_method(ignoreclick_set), offsetof(t_jbox, b_ignoreclick)),
        {"\"Ignore Click\"", "Behavior", "onoff", lockclick ? "1" : "0", true, false, lockclick});
    add(c, attribute_new("zolfilename", sym, hidden_readonly, as_method(zolfilename_get), nullptr),
        invisible);
    add(c, attribute_new("description", sym, hidden_readonly, as_method(description_get),
                         nullptr),
        invisible);
    struct Plain {
        const char *name;
        size_t offset;
        int32_t flags;
    };
    // Switches that need no code of their own, read straight from their fields. Only
    // "mousedragdelta" may still be set by code; the others are read-only.
    const Plain plain[] = {
        {"drawfirstin", offsetof(t_jbox, b_drawfirstin), hidden_readonly},
        {"growy", offsetof(t_jbox, b_growy), hidden_readonly},
        {"growboth", offsetof(t_jbox, b_growboth), hidden_readonly},
        {"nogrow", offsetof(t_jbox, b_nogrow), hidden_readonly},
        {"drawinlast", offsetof(t_jbox, b_drawinlast), hidden_readonly},
        {"mousedragdelta", offsetof(t_jbox, b_mousedragdelta), hidden},
    };
    for (const Plain &p : plain)
        add(c, attr_offset_new(p.name, chr, p.flags, nullptr, nullptr,
                               static_cast<int32_t>(p.offset)),
            invisible);
    // Has an offset and also a getter: the getter goes through jbox_textfield, which may make the
    // field on demand, while b_textfield alone could still be null.
    add(c, attr_offset_new("textfield", obj, hidden_readonly, as_method(textfield_get), nullptr,
                           offsetof(t_jbox, b_textfield)),
        invisible);
    add(c, attr_offset_new("opaque", chr, hidden, nullptr, as_method(opaque_set),
                           offsetof(t_jbox, b_opaque)),
        invisible);
    add(c, attr_offset_new("editactive", chr, hidden, nullptr, nullptr,
                           offsetof(t_jbox, b_editactive)),
        invisible);
    add(c, attr_offset_new("useimagebuffer", chr, hidden, nullptr, as_method(useimagebuffer_set),
                           offsetof(t_jbox, b_useimagebuffer)),
        invisible);
    add(c, attr_offset_new("paintoverchildren", chr, hidden, nullptr, nullptr,
                           offsetof(t_jbox, b_paintoverchildren)),
        invisible);
    add(c, attr_offset_new("prototypename", sym, hidden, nullptr, nullptr,
                           offsetof(t_jbox, b_prototypename)),
        invisible);
    add(c, attr_offset_new("presentation", chr, 0, nullptr, as_method(presentation_set),
                           offsetof(t_jbox, b_presentation)),
        {"\"Include in Presentation\"", "Appearance", "onoff", "0", true});
    add(c, attribute_new("droprole", gensym("atom"), hidden_readonly, as_method(jbox_droprole_get),
                         nullptr),
        invisible);
    add(c, attribute_new("annotation", sym, 0, as_method(annotation_get),
                         as_method(annotation_set)),
        {"Annotation", "Description", "text_large_onesymbol"});
    if (lockclick) class_attr_addattr_parse(c, "annotation", "disabled", lng, 0, "1");
    // For values worked out from the box's inlets and outlets: written when it is saved, but
    // neither shown nor settable.
    const Look saved_invisible{nullptr, nullptr, nullptr, nullptr, true, false, true};
    add(c, attribute_new("numinlets", lng, hidden_readonly, as_method(numinlets_get), nullptr),
        saved_invisible);
    add(c, attribute_new("numoutlets", lng, hidden_readonly, as_method(numoutlets_get), nullptr),
        saved_invisible);
    add(c, attribute_new("outlettype", sym, hidden_readonly, as_method(outlettype_get), nullptr),
        saved_invisible);
    jbox_painter_addattribute(c);
    // Has to be kept in step with the attributes added above and by the helper functions. One
    // missing from this list gets no "jboxattr" mark, no translated label and no ZOL_ATTR_BOX.
    const char *const names[] = {
        "rect", "presentation_rect", "patching_rect", "position", "presentation_position",
        "patching_position", "size", "presentation_size", "patching_size", "zolclass", "object",
        "patcher", "hidden", "fontname", "fontface", "fontsize", "textcolor", "boxatoms",
        "editactive", "textjustification", "hint", "color", "nextobject", "prevobject",
        "varname", "id", "canhilite", "background", "ignoreclick", "zolfilename", "description",
        "drawfirstin", "growy", "growboth", "nogrow", "drawinlast", "mousedragdelta",
        "textfield", "opaque", "useimagebuffer", "paintoverchildren", "prototypename",
        "presentation", "droprole", "annotation", "numinlets", "numoutlets", "outlettype",
        "scriptobjpainterfile"};
    mark_box_attributes(c, static_cast<int32_t>(sizeof names / sizeof *names), names);

    // ZOL_ARG_CANT marks a message that users cannot send; message_names in jbox_assist.cpp leaves
    // such entries out of the inlet text.
    class_addmethod(c, as_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    // The leftmost inlet's text lists messages in the order they were added, so moving these calls
    // can change what it shows.
    jbox_order_addmethods(c);
    jbox_messages_addmethods(c, flags);
    jbox_drop_addmethods(c);
    jbox_lets_addmethods(c);
    jbox_help_addmethods(c);
    jbox_lockedmenu_addmethod(c);
    jbox_text_addmethods(c, flags);
    jbox_save_addmethods(c);
}

// A null text is refused rather than read: the old copy stays.
t_zol_err jbox_set_hintstring(t_object *box_object, const char *text) noexcept
{
    t_jbox *b = jbox_record(box_object);
    if (!b || !text) return ZOL_ERR_GENERIC;
    // The copy is made before the old hint is released, so a lack of memory leaves the old one in
    // place, and text may even be the box's present b_hint.
    char *copy = copy_text(text);
    if (!copy) return ZOL_ERR_OUT_OF_MEMORY;
    sysmem_freeptr(b->b_hint);
    b->b_hint = copy;
    return ZOL_ERR_NONE;
}

// Stores the text without telling the patcher; annotation_set adds the notice for sets that come
// through the attribute.
t_zol_err jbox_set_annotation_text(t_object *box_object, const char *text) noexcept
{
    t_jbox *b = jbox_record(box_object);
    if (!b || !text) return ZOL_ERR_GENERIC;
    char *copy = copy_text(text);
    if (!copy) return ZOL_ERR_OUT_OF_MEMORY;
    // Only once the new copy exists, for the same reasons as with the hint.
    sysmem_freeptr(b->b_annotation);
    b->b_annotation = copy;
    return ZOL_ERR_NONE;
}
