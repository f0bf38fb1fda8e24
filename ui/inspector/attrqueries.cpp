// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute queries over one object and over an object list, the display text of a value,
   help names and freezing. Pasting is in attrpaste.cpp. Main thread. */
#include "ui/inspector/attrqueries.h"

#include <cstring>

#include "app/prefs/defaults/defaults_attr.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// The shared answer for "no text". It is recognised by its address when texts are released, so it
// must not be freed or written to by anyone who receives it.
char empty_text[1] = "";

// Types, styles and entry names are compared by pointer, which works because gensym gives one
// symbol for each spelling.
struct Names {
    t_symbol *empty = gensym("");
    t_symbol *label = gensym("label");
    t_symbol *style = gensym("style");
    t_symbol *getsize = gensym("getsize");
    t_symbol *gettype = gensym("gettype");
    t_symbol *gettext = gensym("gettext");
    t_symbol *getattrtext = gensym("getattrtext");
    t_symbol *frozen = gensym("frozen");
    t_symbol *freezevalue = gensym("freezevalue");
    t_symbol *jboxattr = gensym("jboxattr");
    t_symbol *basic = gensym("basic");
    t_symbol *save = gensym("save");
    t_symbol *selfsave = gensym("selfsave");
    t_symbol *category = gensym("category");
    t_symbol *parameter = gensym("Parameter");
    t_symbol *parameter_enable = gensym("parameter_enable");
    t_symbol *parameter_mappable = gensym("parameter_mappable");
    t_symbol *helpname = gensym("helpname");
    t_symbol *usercanset = gensym("usercanset");
    t_symbol *default_ = gensym("default");
    t_symbol *defaultname = gensym("defaultname");
    t_symbol *getmethod = gensym("getmethod");
    t_symbol *get = gensym("get");
    t_symbol *attr_freeze = gensym("attr_freeze");
    t_symbol *atom = gensym("atom");
    t_symbol *char_ = gensym("char");
    t_symbol *set = gensym("set");
    t_symbol *enum_ = gensym("enum");
    t_symbol *fontsize = gensym("fontsize");
    t_symbol *default_fontsize = gensym("default_fontsize");
    t_symbol *text_onesymbol = gensym("text_onesymbol");
    t_symbol *text_large_onesymbol = gensym("text_large_onesymbol");
    t_symbol *multiple = gensym("multiple objects");
};

const Names &names()
{
    static const Names all;
    return all;
}

// Null for a missing object, name or attribute. The helpers that read entries accept that null, so
// lookups can be nested without a check at each step.
t_object *attribute_of(void *x, t_symbol *name)
{
    return x && name ? object_attr_get(x, name) : nullptr;
}

// An attribute is itself an object with attributes, called entries here. Null means that the entry
// is absent, which object_attr_getstyle treats differently from an entry that is present but
// blank.
t_symbol *entry_sym(t_object *attribute, t_symbol *entry)
{
    return attribute && object_attr_get(attribute, entry) ? object_attr_getsym(attribute, entry)
                                                          : nullptr;
}

bool live(t_object *o)
{
    return o && liveobject_check(o);
}

// Works out a style from the storage type for an attribute whose style entry is blank: float types
// give flonum, char and long give number, and the rest is edited as text.
t_symbol *derived_style(t_object *attribute)
{
    static t_symbol *const flonum = gensym("flonum");
    static t_symbol *const number = gensym("number");
    static t_symbol *const text = gensym("text");
    const Names &k = names();
    const auto size = reinterpret_cast<t_ptr_int>(object_method(attribute, k.getsize));
    auto *type = static_cast<t_symbol *>(object_method(attribute, k.gettype));
    // The size is tested first, so an array of four float32 values is text and not flonum.
    if (size > 1 || !type || type == k.atom || type == gensym("symbol")) return text;
    if (type == gensym("float32") || type == gensym("float64")) return flonum;
    if (type == k.char_ || type == gensym("long")) return number;
    if (type == k.text_onesymbol) return k.text_onesymbol;
    return text;
}

// Takes ownership of made: either it passes on to the caller or it is freed here and the shared
// empty text takes its place. The length is measured again, so "abc" reported with a size of 4 is
// given out as 3.
void set_text(t_atom_long length, char *made, t_atom_long *out_length, char **out_text)
{
    if (!made || length <= 0 || !made[0]) {
        sysmem_freeptr(made);
        *out_length = 0;
        *out_text = empty_text;
        return;
    }
    *out_length = static_cast<t_atom_long>(std::strlen(made));
    *out_text = made;
}

// Turns atoms into text with the given formatting flags; the result is passed through set_text, so
// it follows the same ownership rule as every other display text.
void format_atoms(int32_t ac, const t_atom *av, int32_t flags, t_atom_long *length, char **text)
{
    t_atom_long size = 0;
    char *made = nullptr;
    atom_gettext_precision(ac, av, &size, &made, flags, -1);
    set_text(size, made, length, text);
}

// The current value through the attribute's own getter on its target: what freezing and
// pasting compare with, past any filter of the setter side.
void read_own(t_object *x, t_object *attribute, t_symbol *name, int32_t *ac, t_atom **av)
{
    *ac = 0;
    *av = nullptr;
    method getter = reinterpret_cast<method>(object_method(attribute, names().getmethod,
                                                           names().get));
    // An attribute without a get method leaves the count at 0 and the array null, which callers
    // must accept as "no value".
    if (!getter) return;
    // The getter must run on the target, which need not be x itself. The array it returns belongs
    // to the caller, who frees it.
    t_object *target = object_attr_gettarget(x, name);
    reinterpret_cast<t_zol_err (*)(void *, t_object *, int32_t *, t_atom **)>(getter)(
        target, attribute, ac, av);
}

// Dead members are skipped and the walk stops at the first match. A null or empty list gives 0.
template <typename Test>
int32_t any_member(t_objectlist *x, Test test)
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        if (live(x->members[i]) && test(x->members[i])) return 1;
    }
    return 0;
}

// Stricter than any_member about dead members: one that is no longer live makes the whole answer
// 0.
template <typename Test>
int32_t all_members(t_objectlist *x, Test test)
{
    // An empty list answers 0, not the 1 that "all of none" would suggest, so an empty selection
    // never counts as all saved or all basic.
    if (!x || x->count == 0) return 0;
    for (int32_t i = 0; i < x->count; ++i) {
        if (!live(x->members[i]) || !test(x->members[i])) return 0;
    }
    return 1;
}

}  // namespace

/* One object */

t_symbol *object_attr_getlabel(void *x, t_symbol *name) noexcept
{
    // A missing label and a blank one are treated alike: the attribute's own name is shown.
    t_symbol *label = entry_sym(attribute_of(x, name), names().label);
    return label && label != names().empty ? label : name;
}

// Null means that the attribute or its style entry does not exist. A blank style is derived from
// the type, and the two font size attributes turn from enum into fontsize so that callers can tell
// them from ordinary menus.
t_symbol *object_attr_getstyle(void *x, t_symbol *name) noexcept
{
    const Names &k = names();
    t_object *attribute = attribute_of(x, name);
    t_symbol *style = entry_sym(attribute, k.style);
    if (!style) return nullptr;
    if (style == k.empty) return derived_style(attribute);
    if (style == k.enum_ && (name == k.fontsize || name == k.default_fontsize)) return k.fontsize;
    return style;
}

// Makes the text of the present value, or of the frozen one when frozen is set. The result must go
// back through object_attr_freedisplaytext, not straight to sysmem_freeptr, because it may be the
// shared empty text. Both outputs are set before anything can fail.
void object_attr_getdisplaytext(void *x, t_symbol *name, int32_t frozen, t_atom_long *length,
                                char **text) noexcept
{
    if (!length || !text) return;
    *length = 0;
    *text = empty_text;
    const Names &k = names();
    t_object *attribute = attribute_of(x, name);
    if (!attribute) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (frozen) {
        // An attribute that is not frozen returns here with the empty text, which is how
        // FrozenText in the cell code knows there is nothing to show in braces.
        if (!attr_entry_long(attribute, k.frozen)) return;
        object_attr_getvalueof(attribute, k.freezevalue, &ac, &av);
        if (ac > 0 && av) format_atoms(ac, av, 0x41, length, text);
        sysmem_freeptr(av);
        return;
    }
    object_attr_getvalueof(x, name, &ac, &av);
    if (ac <= 0 || !av) {
        sysmem_freeptr(av);
        return;
    }
    // An object value has no plain text of its own, so the owner is asked for it when it has a
    // getattrtext method; otherwise only the first atom is formatted.
    if (atom_gettype(av) == atomtype_obj) {
        if (zgetfn(static_cast<t_object *>(x), k.getattrtext)) {
            char *made = nullptr;
            t_atom_long size = 0;
            object_method(x, k.getattrtext, name, static_cast<t_ptr_int>(ac), av, &size, &made);
            set_text(size, made, length, text);
        } else {
            format_atoms(1, av, 0, length, text);
        }
        sysmem_freeptr(av);
        return;
    }
    t_symbol *style = object_attr_getstyle(x, name);
    int32_t flags = 1;
    // The two single-symbol styles add 2 to the base flag, giving 3. The same flags go to the
    // gettext method and to the fallback, so both format alike.
    if (style == k.text_onesymbol || style == k.text_large_onesymbol) flags |= 2;
    t_atom_long size = 0;
    char *made = nullptr;
    object_method(attribute, k.gettext, object_attr_gettarget(static_cast<t_object *>(x), name),
                  &size, &made, static_cast<t_ptr_int>(0), static_cast<t_ptr_int>(0),
                  static_cast<t_ptr_int>(flags));
    // The fallback runs only if the attribute made no text at all. A text that was made but is
    // blank is accepted and becomes the shared empty text.
    if (made) set_text(size, made, length, text);
    else format_atoms(ac, av, flags, length, text);
    sysmem_freeptr(av);
}

// The length is not needed; comparing the address is enough to keep the static buffer from being
// freed, and null is ignored as well.
void object_attr_freedisplaytext(t_atom_long, char *text) noexcept
{
    if (text && text != empty_text) sysmem_freeptr(text);
}

int32_t object_attr_isjboxattr(void *x, t_symbol *name) noexcept
{
    return attr_entry_long(attribute_of(x, name), names().jboxattr) ? 1 : 0;
}

// Gives 2 for a single floating-point value, 1 for a single integer and 0 for anything else,
// including arrays: one long gives 1, two longs give 0.
int32_t object_attr_numberkind(void *x, t_symbol *name) noexcept
{
    const Names &k = names();
    t_object *attribute = attribute_of(x, name);
    if (!attribute) return 0;
    const auto size = reinterpret_cast<t_ptr_int>(object_method(attribute, k.getsize));
    auto *type = static_cast<t_symbol *>(object_method(attribute, k.gettype));
    if (size > 1 || !type) return 0;
    if (type == gensym("float64") || type == gensym("float32") || type == gensym("atom_float"))
        return 2;
    if (type == k.char_ || type == gensym("long") || type == gensym("atom_long")) return 1;
    return 0;
}

int32_t object_attr_isparameterhidden(void *x, t_symbol *name) noexcept
{
    const Names &k = names();
    if (!object_attr_isparameter(x, name)) return 0;
    // These two stay visible while parameters are switched off; the other parameter attributes are
    // hidden until parameter_enable is set.
    if (name == k.parameter_enable || name == k.parameter_mappable) return 0;
    return object_attr_getlong(x, k.parameter_enable) ? 0 : 1;
}

// The category alone does not decide it: the object must also have a parameter_enable attribute,
// which object_attr_isparameterhidden goes on to read.
int32_t object_attr_isparameter(void *x, t_symbol *name) noexcept
{
    const Names &k = names();
    return entry_sym(attribute_of(x, name), k.category) == k.parameter &&
                   attribute_of(x, k.parameter_enable)
               ? 1
               : 0;
}

// Compares the frozen value with the present one atom by atom. An attribute that is not frozen, or
// has no stored value, gives 0 and not a match.
int32_t object_attr_frozenmatches(void *x, t_symbol *name) noexcept
{
    const Names &k = names();
    t_object *attribute = attribute_of(x, name);
    if (!attr_entry_long(attribute, k.frozen) || !object_attr_get(attribute, k.freezevalue)) return 0;
    int32_t fc = 0, vc = 0;
    t_atom *fv = nullptr, *vv = nullptr;
    object_attr_getvalueof(attribute, k.freezevalue, &fc, &fv);
    object_attr_getvalueof(x, name, &vc, &vv);
    // Equal counts are required before the loop, which keeps the index within both arrays. A
    // frozen value of 1 0 0 1 against a present 1 0 0 fails here, and two empty values match.
    int32_t same = fc == vc ? 1 : 0;
    for (int32_t i = 0; same && i < fc; ++i) same = atom_equal(&fv[i], &vv[i]) ? 1 : 0;
    sysmem_freeptr(fv);
    sysmem_freeptr(vv);
    return same;
}

// The name comes from the object's helpname method if it has one, else from its class name. A null
// or dead object gives the empty entry of the table.
t_symbol *object_gethelpname(t_object *x) noexcept
{
    const Names &k = names();
    if (!x) return k.empty;
    // This check must come before zgetfn and object_classname, which both need a live object.
    if (!liveobject_check(x)) {
        // Its class cannot be read either: the name falls back to nothing.
        object_bug(nullptr, "zgetfn (%s): corrupt object", "helpname");
        return k.empty;
    }
    if (method helpname = zgetfn(x, k.helpname)) {
        char text[ZOL_HELPNAME_SIZE] = "";
        // Older methods take the text alone and write at most its 256 bytes; the room is
        // passed for those that check.
        reinterpret_cast<void *(*)(t_object *, char *, t_ptr_int)>(helpname)(
            x, text, static_cast<t_ptr_int>(sizeof text));
        // Terminates the buffer in case the method filled all of it, since gensym reads up to the
        // zero byte.
        text[sizeof text - 1] = '\0';
        return gensym(text);
    }
    return object_classname(x);
}

// With held set, a box answers with the name of the object inside it, unless the box has
// b_ownhelp. A box that holds itself or nothing answers with its own name.
t_symbol *object_gethelpname_box(t_object *x, int32_t held) noexcept
{
    // The cast to t_jbox below relies on jbox_is having accepted the object, and that test is made
    // only on a live one.
    if (held && live(x) && jbox_is(x)) {
        t_object *inside = jbox_get_object(x);
        auto *box = reinterpret_cast<t_jbox *>(x);
        if (inside && inside != x && !box->b_ownhelp)
            return object_gethelpname(inside);
    }
    return object_gethelpname(x);
}

/* Over a list */

int32_t objectlist_anyfrozen(t_objectlist *x, t_symbol *name) noexcept
{
    return any_member(x, [name](t_object *m) { return object_attr_isfrozen(m, name) != 0; });
}

// True when some member is frozen at a value other than its present one, so a frozen attribute
// still at its frozen value does not count.
int32_t objectlist_anyfrozenchanged(t_objectlist *x, t_symbol *name) noexcept
{
    return any_member(x, [name](t_object *m) {
        return object_attr_isfrozen(m, name) && !object_attr_frozenmatches(m, name);
    });
}

int32_t objectlist_anydiffersfromdefault(t_objectlist *x, t_symbol *name) noexcept
{
    const Names &k = names();
    return any_member(x, [name, &k](t_object *m) {
        t_object *attribute = attribute_of(m, name);
        if (!attribute) return false;
        // Without a default or a defaultname entry there is nothing to differ from, so such a
        // member does not count as changed.
        if (!object_attr_get(attribute, k.default_) && !object_attr_get(attribute, k.defaultname))
            return false;
        return defaults_attr_isdefault(m, name) == 0;
    });
}

int32_t objectlist_alljboxattr(t_objectlist *x, t_symbol *name) noexcept
{
    return all_members(x, [name](t_object *m) { return object_attr_isjboxattr(m, name) != 0; });
}

int32_t objectlist_allbasic(t_objectlist *x, t_symbol *name) noexcept
{
    return all_members(
        x, [name](t_object *m) { return attr_entry_long(attribute_of(m, name), names().basic) != 0; });
}

// Any one of the three entries makes an attribute count as saved, and members need not agree on
// which: one may have save set and another selfsave.
int32_t objectlist_allsaved(t_objectlist *x, t_symbol *name) noexcept
{
    const Names &k = names();
    return all_members(x, [name, &k](t_object *m) {
        t_object *attribute = attribute_of(m, name);
        return attr_entry_long(attribute, k.save) || attr_entry_long(attribute, k.jboxattr) ||
               attr_entry_long(attribute, k.selfsave);
    });
}

// Only the first member is asked; the rest of the list has no influence on the answer.
int32_t objectlist_usercanset(t_objectlist *x, t_symbol *name) noexcept
{
    t_object *first = objectlist_first(x);
    t_object *attribute = live(first) ? attribute_of(first, name) : nullptr;
    return attribute && object_method(attribute, names().usercanset) ? 1 : 0;
}

// Returns the name shared by all members. If they differ, the answer is the translated "multiple
// objects" text, or with bare set the empty entry, for callers that need a name and not a message.
t_symbol *objectlist_gethelpname(t_objectlist *x, int32_t held, int32_t bare) noexcept
{
    const Names &k = names();
    if (!x || x->count == 0) return k.empty;
    t_symbol *first = object_gethelpname_box(x->members[0], held);
    for (int32_t i = 1; i < x->count; ++i) {
        // Names are compared as symbols, by pointer. A dead member yields the empty entry and so
        // usually turns the answer into the mixed case.
        if (object_gethelpname_box(x->members[i], held) != first)
            return bare ? k.empty : symbol_tr(k.multiple);
    }
    return first;
}

// Freezes or unfreezes the attribute in each live member that has it, storing that member's own
// value, so members with different values keep different frozen values.
void objectlist_freezeattr(t_objectlist *x, t_symbol *name, int32_t on) noexcept
{
    const Names &k = names();
    for (int32_t i = 0; x && i < x->count; ++i) {
        t_object *member = x->members[i];
        t_object *attribute = live(member) ? attribute_of(member, name) : nullptr;
        if (!attribute) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        read_own(member, attribute, name, &ac, &av);
        if (object_attr_get(attribute, k.frozen)) {
            // Unfreezing only clears the mark. The stored value stays where it is and is replaced
            // the next time the attribute is frozen.
            object_attr_setlong(attribute, k.frozen, on ? 1 : 0);
            if (on) object_attr_setvalueof(attribute, k.freezevalue, ac, av);
            object_notify(member, k.attr_freeze, attribute);
        } else if (on) {
            t_object *value = attribute_new_atoms("freezevalue", k.atom, 0, ac, av);
            // On success the new entry belongs to the member; only a refused one is freed here.
            // The mark below follows the same rule and is set to null once freed, so the later
            // test skips it.
            if (value && object_attr_addattr(member, name, value) != ZOL_ERR_NONE)
                object_free(value);
            t_object *mark = attribute_new("frozen", k.char_, 0, nullptr, nullptr);
            if (mark && object_attr_addattr(member, name, mark) != ZOL_ERR_NONE) {
                object_free(mark);
                mark = nullptr;
            }
            // The copy the member holds now, which adding may have made.
            t_object *own = attribute_of(member, name);
            // The mark is created without a value and is set to 1 only now, on the attribute
            // fetched again from the member.
            if (mark && own) object_attr_setlong(own, k.frozen, 1);
            object_notify(member, k.attr_freeze, own);
        }
        sysmem_freeptr(av);
    }
}

/* Reading the own value, shared with pasting */

void attrqueries_readown(t_object *x, t_symbol *name, int32_t *ac, t_atom **av) noexcept
{
    *ac = 0;
    *av = nullptr;
    // A missing attribute leaves a count of 0 and a null array. Otherwise the array is the
    // caller's to free, as present_value's caller does when pasting.
    if (t_object *attribute = attribute_of(x, name)) read_own(x, attribute, name, ac, av);
}

// A missing attribute or entry reads as 0, the same as an entry set to 0, so flags such as frozen
// or save need no separate test for existence.
t_atom_long attr_entry_long(t_object *attribute, t_symbol *entry) noexcept
{
    return attribute && object_attr_get(attribute, entry) ? object_attr_getlong(attribute, entry)
                                                          : 0;
}
