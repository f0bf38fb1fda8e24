// SPDX-License-Identifier: GPL-3.0-or-later
/* Pasting copied attribute values onto a selection. The copy is a dictionary from attribute
   names to atoms: the key of the same name wins; else, for a fill, the keys of its parts;
   else the first key whose atoms fit the attribute's style and present value, so a colour
   copied from one attribute pastes onto another. Main thread. */
#include <string_view>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/inspector/attrqueries.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

struct Names {
    t_symbol *fill = gensym("fill");
    t_symbol *onoff = gensym("onoff");
    t_symbol *rgba = gensym("rgba");
    t_symbol *patcher = gensym("patcher");
    t_symbol *endtransaction = gensym("endtransaction");
};

const Names &names()
{
    static const Names all;
    return all;
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == atomtype_long || atom_gettype(a) == atomtype_float;
}

bool same_kind(const t_atom *a, const t_atom *b)
{
    return atom_gettype(a) == atom_gettype(b) || (is_number(a) && is_number(b));
}

bool fits(int32_t ac, const t_atom *av, t_symbol *style, int32_t cc, const t_atom *cv)
{
    if (ac != cc || ac <= 0) return false;
    if (ac == 1 && style == names().onoff)
        return atom_gettype(av) == atomtype_long && atom_getlong(av) <= 1;
    if (ac == 4 && style == names().rgba) {
        if (atom_gettype(av) != atomtype_float) return false;
        for (int32_t i = 0; i < 4; ++i) {
            if (!is_number(&av[i]) || atom_getfloat(&av[i]) > 1) return false;
        }
        return true;
    }
    for (int32_t i = 0; i < ac; ++i) {
        if (!same_kind(&av[i], &cv[i])) return false;
    }
    return true;
}

// The key's atoms with string objects read as symbols, copied; empty when none.
std::vector<t_atom> atoms_of(t_dictionary *d, t_symbol *key)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms_ext(d, key, 1, &ac, &av) != ZOL_ERR_NONE || ac <= 0 || !av) return {};
    return std::vector<t_atom>(av, av + ac);
}

bool starts_with(t_symbol *key, t_symbol *name)
{
    const std::string_view k(key->s_name), n(name->s_name);
    return k.size() > n.size() && k.substr(0, n.size()) == n;
}

// The present value as pasting compares with it: the attribute's own, or for an object box
// that lacks it, that of the object it holds.
void present_value(t_object *x, t_symbol *name, int32_t *ac, t_atom **av)
{
    if (object_attr_get(x, name)) {
        attrqueries_readown(x, name, ac, av);
        return;
    }
    t_object *inside = jbox_is(x) ? jbox_get_object(x) : nullptr;
    if (inside && inside != x) attrqueries_readown(inside, name, ac, av);
}

t_zol_err paste_keys(t_dictionary *copied, t_object *x, t_symbol *name, int32_t count,
                     t_symbol **keys)
{
    t_object *attribute = object_attr_get(x, name);
    const bool fill = attribute && object_attr_get(attribute, names().fill) &&
                      object_attr_getlong(attribute, names().fill);
    for (int32_t i = 0; i < count; ++i) {
        std::vector<t_atom> value = atoms_of(copied, keys[i]);
        if (keys[i] == name) {
            object_attr_setvalueof(x, name, static_cast<int32_t>(value.size()), value.data());
            return ZOL_ERR_NONE;
        }
        if (fill && starts_with(keys[i], name) && !value.empty())
            object_attr_setvalueof(x, keys[i], static_cast<int32_t>(value.size()), value.data());
    }
    t_symbol *style = object_attr_getstyle(x, name);
    int32_t cc = 0;
    t_atom *cv = nullptr;
    present_value(x, name, &cc, &cv);
    t_zol_err result = ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < count && result != ZOL_ERR_NONE; ++i) {
        std::vector<t_atom> value = atoms_of(copied, keys[i]);
        if (!fits(static_cast<int32_t>(value.size()), value.data(), style, cc, cv)) continue;
        object_attr_setvalueof(x, name, static_cast<int32_t>(value.size()), value.data());
        result = ZOL_ERR_NONE;
    }
    sysmem_freeptr(cv);
    return result;
}

}  // namespace

t_zol_err object_attr_pastefromdictionary(t_dictionary *copied, t_object *x,
                                          t_symbol *name) noexcept
{
    if (!copied || !x || !name || !liveobject_check(x)) return ZOL_ERR_INVALID_PTR;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(copied, &count, &keys) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_zol_err result = ZOL_ERR_GENERIC;
    try {
        result = paste_keys(copied, x, name, count, keys);
    } catch (...) {
        result = ZOL_ERR_OUT_OF_MEMORY;
    }
    dictionary_freekeys(copied, count, keys);
    return result;
}

void objectlist_pasteattr(t_objectlist *x, t_symbol *name, t_dictionary *copied) noexcept
{
    t_object *first = objectlist_first(x);
    if (!first || !liveobject_check(first)) return;
    auto *patcher = static_cast<t_object *>(object_attr_getobj(first, names().patcher));
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    int32_t count = 0;
    t_atom *members = nullptr;
    bool began = false;
    if (controller && objectlist_getatoms(x, &count, &members) == ZOL_ERR_NONE) {
        // 1: the undo list (the values before), 0: the do list (the values after).
        began = jpatchercontroller_begintransaction_key_ifnotreplaying(controller, "pasteattr");
        if (began) jpatchercontroller_recordattrstate(controller, 1, count, members, name);
    }
    for (int32_t i = 0; i < x->count; ++i) {
        if (liveobject_check(x->members[i]))
            object_attr_pastefromdictionary(copied, x->members[i], name);
    }
    if (began) {
        jpatchercontroller_recordattrstate(controller, 0, count, members, name);
        object_method(controller, names().endtransaction);
    }
    sysmem_freeptr(members);
}
