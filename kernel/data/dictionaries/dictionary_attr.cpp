// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute values in dictionaries: saving an object's attribute under a key (as clones, so
   the dictionary never shares the object's own values) and setting an attribute from a key,
   falling back on the class's prototype dictionary. The attribute's setter runs with no
   dictionary lock held, on a copy of the stored atoms. */
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

/* Sets the attribute from a copy of the key's atoms; -1 when the key is absent. */
t_zol_err set_from(t_dictionary *d, t_symbol *key, t_symbol *attribute, t_object *x)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_copyatoms(d, key, &count, &atoms) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_zol_err result = object_attr_setvalueof(x, attribute, count, atoms);
    sysmem_freeptr(atoms);
    return result;
}

}  // namespace

t_zol_err dictionary_appendattribute(t_dictionary *d, t_symbol *key, t_symbol *attribute,
                                     t_object *x) noexcept
{
    return dictionary_appendattribute_imp(d, key, attribute, x, 0);
}

t_zol_err dictionary_appendattribute_imp(t_dictionary *d, t_symbol *key, t_symbol *attribute,
                                         t_object *x, int32_t frozen) noexcept
{
    // -1, not -2, for a null dictionary or object: a failure, which the dictionary calls
    // answer with -1.
    if (!d || !x || !attribute) return ZOL_ERR_GENERIC;
    t_object *attr = object_attr_get(x, attribute);
    if (!attr) return ZOL_ERR_GENERIC;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    t_zol_err result;
    if (frozen && object_attr_attr_getlong(x, attribute, gensym("frozen")) != 0) {
        result = object_attr_attr_getvalueof(x, attribute, gensym("freezevalue"), &count, &atoms);
    } else {
        result = object_attr_getvalueof(x, attribute, &count, &atoms);
    }
    if (result == ZOL_ERR_NONE) dictionary_appendattributevalue(d, key, attr, count, atoms);
    sysmem_freeptr(atoms);
    return result;
}

void dictionary_appendattributevalue(t_dictionary *d, t_symbol *key, t_object *attribute,
                                     int32_t count, const t_atom *atoms) noexcept
{
    if (!d || count <= 0 || !atoms) return;
    t_atom attr_atom;
    atom_setobj(&attr_atom, attribute);
    const bool array = dictionary_atomisclass(&attr_atom, dictionary_symbols().attr_offset_array);
    if (count > 1 || array) {
        dictionary_appendatoms_flags(d, key, count, atoms, ZOL_DICTIONARY_FLAG_CLONE);
    } else {
        dictionary_appendatom_flags(d, key, atoms, ZOL_DICTIONARY_FLAG_CLONE);
    }
}

t_zol_err dictionary_getattribute(t_dictionary *d, t_symbol *key, t_symbol *attribute,
                                  t_object *x) noexcept
{
    if (!x || !liveobject_check(x)) return ZOL_ERR_GENERIC;
    if (d && dictionary_hasentry(d, key)) return set_from(d, key, attribute, x);
    t_class *c = object_class(x);
    auto *prototype = c ? static_cast<t_dictionary *>(
                              class_extra_lookup(c, dictionary_symbols().prototype))
                        : nullptr;
    if (!prototype) return ZOL_ERR_GENERIC;
    return set_from(prototype, key, attribute, x);
}
