// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box's transform "Changed Attributes to Arguments": a box whose object has had
   attributes changed since it was made becomes a box whose text carries them as attribute
   arguments ("@name value"), so the changes survive retyping and copying as text. The typed
   arguments and the attribute arguments already in the text stay; those already there take the
   object's current values. Boxes of the "vyx.gl." family compute their bounds themselves and
   keep one rotation, "rotatexyz". A text that would pass what a box holds is refused aloud.
   Its enabler tells whether the box has anything to carry over. Main thread, inside the
   patcher's transaction. */
#include "patcher/boxes/objectbox/newobj_internal.h"

#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t longest_text = 2047;  // box texts are kept within this many characters

enum Family { other_family, vyx_family, vyx_gl_family };

struct NewobjTransformNames {
    t_symbol *getptr = gensym("getptr");
    t_symbol *bounds = gensym("bounds");
    t_symbol *boundcalc = gensym("boundcalc");
    t_symbol *rotate = gensym("rotate");
    t_symbol *rotatexyz = gensym("rotatexyz");
    t_symbol *quat = gensym("quat");
    t_symbol *zolclass = gensym("zolclass");
    t_symbol *newobj = gensym("newobj");
    t_symbol *text = gensym("text");
};

const NewobjTransformNames &newobj_transform_names()
{
    static const NewobjTransformNames all;
    return all;
}

Family family_of(const std::string &text)
{
    if (text.rfind("vyx.gl.", 0) == 0) return vyx_gl_family;
    if (text.rfind("vyx.", 0) == 0) return vyx_family;
    return other_family;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text before its attribute arguments, without the blanks that led up to them. Only an
// "@" that begins a word outside quotes starts them, so "a@b" or a quoted "@" stays whole.
std::string plain_part(const std::string &text)
{
    bool quoted = false;
    size_t end = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '@' && !quoted && (i == 0 || is_blank(text[i - 1]))) {
            end = i;
            break;
        }
    }
    while (end > 0 && is_blank(text[end - 1])) --end;
    return text.substr(0, end);
}

// The attribute arguments of the box text, by name, in the order typed.
t_dictionary *typed_attributes(const std::string &text)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, text.c_str()) == ZOL_ERR_NONE && ac > 0)
        attr_args_dictionary(d, static_cast<int16_t>(ac > 32767 ? 32767 : ac), av);
    sysmem_freeptr(av);
    return d;
}

bool wanted(t_object *target, t_symbol *name, Family family, t_dictionary *d)
{
    const NewobjTransformNames &k = newobj_transform_names();
    if (!object_attr_get(target, name) || !object_attr_usercanset(target, name)) return false;
    if (family == vyx_gl_family && (name == k.boundcalc || name == k.bounds)) return false;
    return dictionary_hasentry(d, name) || object_attr_getdirty(target, name) ||
           object_attr_isfrozen(target, name);
}

// Stores the attribute's current value under its name; an empty symbol is not a value to type.
void store_current(t_object *target, t_symbol *name, t_dictionary *d)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(target, name, &ac, &av) == ZOL_ERR_NONE && ac > 0 && av) {
        bool empty = atom_gettype(av) == atomtype_sym && atom_getsym(av) == gensym("");
        if (!empty) dictionary_appendatoms(d, name, ac, av);
    }
    sysmem_freeptr(av);
}

// Takes in every changed attribute; true when one of them was a rotation.
bool gather_changed(t_object *target, Family family, t_dictionary *d)
{
    const NewobjTransformNames &k = newobj_transform_names();
    t_atom_long count = 0;
    t_symbol **all = nullptr;
    if (object_attr_getnames(target, &count, &all) != ZOL_ERR_NONE) return false;
    bool rotated = false;
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *name = all[i];
        if (!wanted(target, name, family, d)) continue;
        store_current(target, name, d);
        if (family == vyx_gl_family && (name == k.rotate || name == k.rotatexyz || name == k.quat))
            rotated = true;
    }
    sysmem_freeptr(all);
    return rotated;
}

void keep_one_rotation(t_object *target, t_dictionary *d)
{
    const NewobjTransformNames &k = newobj_transform_names();
    dictionary_deleteentry(d, k.rotate);
    dictionary_deleteentry(d, k.quat);
    if (!dictionary_hasentry(d, k.rotatexyz)) store_current(target, k.rotatexyz, d);
}

// " @name value" for every entry of d, in its order; false when a value cannot be written.
bool append_arguments(t_dictionary *d, std::string &text)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return false;
    bool written = true;
    for (int32_t i = 0; i < count && written; ++i) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        t_atom_long size = 0;
        char *value = nullptr;
        written = dictionary_getatoms_ext(d, keys[i], 1, &ac, &av) == ZOL_ERR_NONE &&
                  atom_gettext_precision(ac, av, &size, &value, 0, -1) == ZOL_ERR_NONE;
        if (written) {
            text += " @";
            text += keys[i]->s_name;
            text += ' ';
            text += value ? value : "";
        }
        sysmem_freeptr(value);
    }
    dictionary_freekeys(d, count, keys);
    return written;
}

std::string box_text(t_jbox *box)
{
    t_object *field = jbox_textfield(box);
    if (!field) return {};
    auto *text = static_cast<const char *>(object_method(field, newobj_transform_names().getptr));
    return text ? std::string(text) : std::string();
}

std::string new_text(t_object *target, const std::string &old)
{
    Family family = family_of(old);
    t_dictionary *d = typed_attributes(old);
    if (!d) return {};
    if (gather_changed(target, family, d)) keep_one_rotation(target, d);
    std::string made = plain_part(old);
    if (!append_arguments(d, made)) made.clear();
    object_free(d);
    return made;
}

void too_long(t_jbox *x)
{
    object_error(&x->b_ob, "Changed Attributes to Arguments: the box text would pass %d "
                           "characters; the box stays as it is",
                 static_cast<int>(longest_text));
}

t_atom_long transform_changedattrs(t_jbox *x, t_symbol *, t_dictionary **out) noexcept
{
    if (!out) return 0;
    *out = nullptr;
    if (!x) return 0;
    try {
        std::string old = box_text(x);
        if (old.empty()) return 0;
        if (old.size() > longest_text) {
            too_long(x);
            return 0;
        }
        t_object *held = jbox_get_object(&x->b_ob);
        std::string made = new_text(held ? held : &x->b_ob, old);
        if (made.empty()) return 0;
        if (made.size() > longest_text) {
            too_long(x);
            return 0;
        }
        t_dictionary *d = dictionary_new();
        if (!d) return 0;
        dictionary_appendsym(d, newobj_transform_names().zolclass, newobj_transform_names().newobj);
        dictionary_appendstring(d, newobj_transform_names().text, made.c_str());
        *out = d;
        return 1;
    } catch (...) {
        return 0;
    }
}

// 1 when the box's object has an attribute the transform would write beyond its text: one
// changed since it was made, or frozen.
t_atom_long transform_changedattrs_enable(t_jbox *x, t_symbol *) noexcept
{
    if (!x) return 0;
    try {
        t_object *held = jbox_get_object(&x->b_ob);
        t_object *target = held ? held : &x->b_ob;
        t_dictionary *none = dictionary_new();
        if (!none) return 0;
        Family family = family_of(box_text(x));
        t_atom_long count = 0;
        t_symbol **all = nullptr;
        bool changed = false;
        if (object_attr_getnames(target, &count, &all) == ZOL_ERR_NONE) {
            for (t_atom_long i = 0; i < count && !changed; ++i)
                changed = wanted(target, all[i], family, none);
            sysmem_freeptr(all);
        }
        object_free(none);
        return changed ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

void newobj_addtransforms(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(transform_changedattrs_enable),
                        "transform_changedattrs_enable");
    class_addtransform(c, as_method(transform_changedattrs), "transform_changedattrs",
                       "transform_changedattrs_enable", "Changed Attributes to Arguments",
                       nullptr);
}
