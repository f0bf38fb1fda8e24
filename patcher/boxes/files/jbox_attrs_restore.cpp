// SPDX-License-Identifier: GPL-3.0-or-later
/* What a box entry restores beyond the box's own attribute values: attributes that belonged to
   this one box ("instance_attributes"), made again before the entry's values are applied, and
   the saved attributes of its attributes ("saved_attribute_attributes"), kept in the box's
   table until the box is ready, when its attributes all exist. A value of the wrong kind is
   skipped. Main thread. */
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_hashtab.h"

namespace {

constexpr int32_t instance_attribute_flags = 768;

t_symbol *kept_key()
{
    static t_symbol *const key = gensym("saved_attribute_attributes");
    return key;
}

// d's dictionary under key, or null when it is absent or something else.
t_dictionary *inner_dictionary(t_dictionary *d, t_symbol *key)
{
    t_object *o = nullptr;
    if (!d || dictionary_getdictionary(d, key, &o) != ZOL_ERR_NONE || !o ||
        object_classname(o) != gensym("dictionary"))
        return nullptr;
    return reinterpret_cast<t_dictionary *>(o);
}

template <class Visit>
void each_key(t_dictionary *d, Visit visit)
{
    t_symbol **keys = nullptr;
    int32_t count = 0;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE || !keys) return;
    for (int32_t i = 0; i < count; ++i) visit(keys[i]);
    dictionary_freekeys(d, count, keys);
}

// Sets the attribute-of-attribute name2 of the box's attribute name, making it when missing.
// The class's attribute serves every box of the class: the value goes on this box's own copy.
void set_attribute_attribute(t_jbox *b, t_symbol *name, t_symbol *name2, int32_t ac, t_atom *av)
{
    if (object_attr_enforcelocal(b, name) != ZOL_ERR_NONE) return;
    if (object_attr_attr_get(b, name, name2)) {
        object_attr_attr_setvalueof(b, name, name2, ac, av);
        return;
    }
    object_attr_addattr_atoms(b, name->s_name, name2->s_name, gensym("atom"), 0, ac, av);
}

}  // namespace

// Saved so they come back: an instance attribute nobody marked for saving would be lost on
// the next save.
void jbox_read_instanceattrs(t_jbox *b, t_dictionary *d) noexcept
{
    t_dictionary *attributes = inner_dictionary(d, gensym("instance_attributes"));
    if (!b || !attributes) return;
    t_atom one;
    atom_setlong(&one, 1);
    each_key(attributes, [&](t_symbol *name) {
        if (object_attr_get(b, name)) return;
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(attributes, name, &ac, &av) != ZOL_ERR_NONE) return;
        if (object_addattr_atoms(b, name->s_name, gensym("atom"), instance_attribute_flags, ac,
                                 av) != ZOL_ERR_NONE)
            return;
        object_attr_addattr_atoms(b, name->s_name, "instanceattr", gensym("long"), 0, 1, &one);
        object_attr_addattr_atoms(b, name->s_name, "save", gensym("long"), 0, 1, &one);
        dictionary_getattribute(attributes, name, name, &b->b_ob);
    });
}

void jbox_keep_attributeattributes(t_jbox *b, t_dictionary *d) noexcept
{
    t_dictionary *saved = inner_dictionary(d, kept_key());
    if (!b || !saved) return;
    t_dictionary *copy = dictionary_clone(saved);
    if (!copy) return;
    t_atom *args = nullptr;
    int32_t argcount = b->b_patcher ? jpatcher_getarguments(b->b_patcher, &args) : 0;
    if (argcount > 0) {
        if (t_dictionary *valueof = inner_dictionary(copy, gensym("valueof"))) {
            t_atom padded[10];
            int32_t padcount = 0;
            argpad(argcount, args, &padcount, padded);
            each_key(valueof, [&](t_symbol *key) {
                dictionary_getatoms_poundargs(valueof, key, padcount, padded, nullptr, nullptr);
            });
        }
    }
    object_obex_store(b, kept_key(), reinterpret_cast<t_object *>(copy));
}

void jbox_apply_attributeattributes(t_jbox *b) noexcept
{
    t_object *kept = nullptr;
    // The box's own table: every box made comes here.
    if (!b || !b->b_obex || hashtab_lookup(b->b_obex, kept_key(), &kept) != ZOL_ERR_NONE ||
        !kept)
        return;
    auto *saved = reinterpret_cast<t_dictionary *>(kept);
    each_key(saved, [&](t_symbol *name) {
        t_dictionary *values = inner_dictionary(saved, name);
        if (!values || !object_attr_get(b, name)) return;
        each_key(values, [&](t_symbol *name2) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            if (dictionary_getatoms(values, name2, &ac, &av) == ZOL_ERR_NONE && ac > 0)
                set_attribute_attribute(b, name, name2, ac, av);
        });
    });
    hashtab_delete(b->b_obex, kept_key());  // frees the copy
}
