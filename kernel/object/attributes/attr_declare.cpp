// SPDX-License-Identifier: GPL-3.0-or-later
/* Declaring attributes: on a class (the class's table of 101 slots, shared by every instance
   and read-only once the class is registered) or on one object (a table of 7 slots in its
   per-object storage, which hides the class attribute of the same name). An attribute is an
   object, so its own attributes ("label", "default" ...) live in its own per-object table;
   those of a class attribute are shared until an object makes the attribute local, which gives
   it a private clone. A table owns the attributes stored in it. A class also keeps the names of
   its attributes in the order their present attribute objects were declared (a re-declaration
   moves its name to the end), since the table's slot order says nothing of that order. */
#include "kernel/object/attributes/attr_internal.h"

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_atomarray.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t class_table_slots = 101;

t_symbol *checked_name(t_object *attribute)
{
    return attribute ? attr_name(attribute) : nullptr;
}

t_symbol *order_key()
{
    static t_symbol *const key = gensym("attribute_order");
    return key;
}

// Main thread, while the class is built: the class's extra table owns the array. Only a
// re-declaration looks for the name, so declaring n new attributes stays linear in n.
void note_declared(t_class *c, t_symbol *name, bool redeclared)
{
    auto *order = static_cast<t_atomarray *>(class_extra_lookup(c, order_key()));
    if (!order) {
        order = atomarray_new(0, nullptr);
        if (!order) return;
        if (class_extra_store(c, order_key(), reinterpret_cast<t_object *>(order)) !=
            ZOL_ERR_NONE) {
            object_free(order);
            return;
        }
    }
    t_atom_long count = 0;
    t_atom *names = nullptr;
    atomarray_getatoms(order, &count, &names);
    for (t_atom_long i = 0; redeclared && i < count; ++i) {
        if (atom_getsym(&names[i]) == name) {
            atomarray_chuckindex(order, i);
            break;
        }
    }
    t_atom a;
    atom_setsym(&a, name);
    atomarray_appendatom(order, &a);
}

t_object *own_attribute(t_object *x, t_symbol *name)
{
    t_hashtab *table = attr_object_table(x, 0);
    t_object *found = nullptr;
    if (table && name) hashtab_lookup(table, name, &found);
    return found;
}

}  // namespace

t_zol_err class_addattr(t_class *c, t_object *attribute) noexcept
{
    t_symbol *name = checked_name(attribute);
    if (!c || !name) return ZOL_ERR_INVALID_PTR;
    if (!c->c_attributes) {
        c->c_attributes = hashtab_new(class_table_slots);
        if (!c->c_attributes) return ZOL_ERR_GENERIC;
        hashtab_readonly(c->c_attributes, 1);
    }
    auto *sticky = static_cast<t_hashtab *>(class_extra_lookup(c, gensym("sticky_attr")));
    if (sticky) object_attrhash_apply(attribute, sticky);
    t_object *before = nullptr;
    const bool redeclared = hashtab_lookup(c->c_attributes, name, &before) == ZOL_ERR_NONE;
    hashtab_store(c->c_attributes, name, attribute);
    attr_edition_bump();
    note_declared(c, name, redeclared);
    return ZOL_ERR_NONE;
}

t_zol_err class_attr_getorder(t_class *c, t_atom_long *count, t_symbol ***names) noexcept
{
    if (!c || !count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    auto *order = static_cast<t_atomarray *>(class_extra_lookup(c, order_key()));
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    if (!order || atomarray_getatoms(order, &n, &atoms) != ZOL_ERR_NONE || n <= 0)
        return ZOL_ERR_NONE;
    auto *out = reinterpret_cast<t_symbol **>(
        sysmem_newptr(static_cast<t_ptr_size>(n) * sizeof(t_symbol *)));
    if (!out) return ZOL_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; i < n; ++i) out[i] = atom_getsym(&atoms[i]);
    *count = n;
    *names = out;
    return ZOL_ERR_NONE;
}

t_zol_err object_addattr(void *x, t_object *attribute) noexcept
{
    t_symbol *name = checked_name(attribute);
    if (!x || !name) return ZOL_ERR_INVALID_PTR;
    if (!liveobject_check(x)) return ZOL_ERR_INVALID_PTR;
    auto *object = static_cast<t_object *>(x);
    t_hashtab *table = attr_object_table(object, 1);
    if (!table) return ZOL_ERR_GENERIC;
    hashtab_store(table, name, attribute);
    attr_edition_bump();
    object_notify(object, attr_symbols()->attr_added, attribute);
    return ZOL_ERR_NONE;
}

t_zol_err object_attrhash_apply(t_object *attribute, t_hashtab *table) noexcept
{
    if (!attribute) return ZOL_ERR_INVALID_PTR;
    if (!table) return ZOL_ERR_NONE;  // no table: nothing to add
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(table, &count, &keys) != ZOL_ERR_NONE) return ZOL_ERR_NONE;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *value = nullptr;
        hashtab_lookup(table, keys[i], &value);
        auto *clone = value ? static_cast<t_object *>(object_clone(value)) : nullptr;
        if (clone && object_addattr(attribute, clone) != ZOL_ERR_NONE) object_free(clone);
    }
    sysmem_freeptr(keys);
    return ZOL_ERR_NONE;
}

t_zol_err class_attr_addattr(t_class *c, t_symbol *name, t_object *attribute) noexcept
{
    t_object *shared = class_attr_get(c, name);
    if (!shared) return ZOL_ERR_GENERIC;
    return object_addattr(shared, attribute);
}

t_zol_err object_attr_enforcelocal(void *x, t_symbol *name) noexcept
{
    bool valid = x && liveobject_check(x);
    auto *object = static_cast<t_object *>(x);
    if (valid && own_attribute(object, name)) return ZOL_ERR_NONE;
    t_object *found = valid ? object_attr_get(object, name) : nullptr;
    auto *clone = found ? static_cast<t_object *>(object_clone(found)) : nullptr;
    if (clone) {
        t_zol_err result = object_addattr(object, clone);
        if (result != ZOL_ERR_NONE) object_free(clone);
        return result;
    }
    t_symbol *classname = valid && object_class(object) ? object_classname(object) : nullptr;
    error("object_attr_enforcelocal: could not enforce %s in %s", name ? name->s_name : "",
          classname ? classname->s_name : "");
    return ZOL_ERR_GENERIC;
}

t_zol_err object_attr_addattr(void *x, t_symbol *name, t_object *attribute) noexcept
{
    if (object_attr_enforcelocal(x, name) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_object *local = own_attribute(static_cast<t_object *>(x), name);
    if (!local || object_addattr(local, attribute) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    return ZOL_ERR_NONE;
}

/* Attributes of attributes */

t_object *class_attr_attr_get(t_class *c, t_symbol *name, t_symbol *name2) noexcept
{
    t_object *shared = class_attr_get(c, name);
    return shared ? object_attr_get(shared, name2) : nullptr;
}

t_zol_err class_attr_attr_getvalueof(t_class *c, t_symbol *name, t_symbol *name2, int32_t *ac,
                                     t_atom **av) noexcept
{
    t_object *shared = class_attr_get(c, name);
    return shared ? object_attr_getvalueof(shared, name2, ac, av) : t_zol_err{ZOL_ERR_GENERIC};
}

t_zol_err class_attr_attr_setvalueof(t_class *c, t_symbol *name, t_symbol *name2, int32_t ac,
                                     t_atom *av) noexcept
{
    t_object *shared = class_attr_get(c, name);
    return shared ? object_attr_setvalueof(shared, name2, ac, av) : t_zol_err{ZOL_ERR_GENERIC};
}

t_object *object_attr_attr_get(void *x, t_symbol *name, t_symbol *name2) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    return attribute ? object_attr_get(attribute, name2) : nullptr;
}

t_zol_err object_attr_attr_getvalueof(void *x, t_symbol *name, t_symbol *name2, int32_t *ac,
                                      t_atom **av) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return ZOL_ERR_GENERIC;
    return object_attr_getvalueof(attribute, name2, ac, av);
}

t_zol_err object_attr_attr_setvalueof(void *x, t_symbol *name, t_symbol *name2, int32_t ac,
                                      t_atom *av) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    if (!attribute) return ZOL_ERR_GENERIC;
    return object_attr_setvalueof(attribute, name2, ac, av);
}

t_symbol *object_attr_attr_getsym(void *x, t_symbol *name, t_symbol *name2) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    return attribute ? object_attr_getsym(attribute, name2) : nullptr;
}

t_atom_long object_attr_attr_getlong(void *x, t_symbol *name, t_symbol *name2) noexcept
{
    t_object *attribute = object_attr_get(x, name);
    return attribute ? object_attr_getlong(attribute, name2) : 0;
}
