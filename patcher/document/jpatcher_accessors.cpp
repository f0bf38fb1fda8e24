// SPDX-License-Identifier: GPL-3.0-or-later
/* Thin accessors of the exported interface that read or write one attribute by name, so a
   module reaches a patcher's or a box's state without knowing its record. They never check the
   class: any object with an attribute of that name answers, and an object box answers for the
   object it holds. A getter reads into a buffer of its own on the stack and allocates nothing. */
#include "zol_patcheraccess.h"

#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/jpatcher_record.h"

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// One value of the attribute into a; false when the call fails or gives back nothing.
bool read_one(t_object *x, t_symbol *name, t_atom *a) noexcept
{
    if (!x || !name || !*name->s_name) return false;
    t_atom *av = a;
    int32_t ac = 1;
    t_zol_err err = object_attr_getvalueof(x, name, &ac, &av);
    if (av != a) {  // a getter that would not use the caller's room
        if (err == ZOL_ERR_NONE && ac > 0 && av) *a = av[0];
        sysmem_freeptr(av);
    }
    return err == ZOL_ERR_NONE && ac > 0;
}

t_object *object_getter(t_object *x, t_symbol *name) noexcept
{
    t_atom a;
    if (!read_one(x, name, &a) || atom_gettype(&a) != atomtype_obj) return nullptr;
    return static_cast<t_object *>(atom_getobj(&a));
}

t_symbol *symbol_getter(t_object *x, t_symbol *name) noexcept
{
    t_atom a;
    return read_one(x, name, &a) ? atom_getsym(&a) : nullptr;
}

t_zol_err flag_setter(t_object *x, t_symbol *name, char flag) noexcept
{
    if (!x || !name || !*name->s_name) return ZOL_ERR_GENERIC;
    t_atom a;
    atom_setlong(&a, static_cast<t_atom_long>(static_cast<signed char>(flag)));
    return object_attr_setvalueof(x, name, 1, &a);
}

t_zol_err symbol_setter(t_object *x, t_symbol *name, t_symbol *value) noexcept
{
    if (!x || !name || !*name->s_name) return ZOL_ERR_GENERIC;
    t_atom a;
    atom_setsym(&a, value);
    return object_attr_setvalueof(x, name, 1, &a);
}

}  // namespace

t_object *jpatcher_get_box(t_object *patcher) noexcept
{
    static t_symbol *const box = gensym("box");
    return object_getter(patcher, box);
}

t_symbol *jpatcher_get_name(t_object *patcher) noexcept
{
    static t_symbol *const name = gensym("name");
    return symbol_getter(patcher, name);
}

/* The modified state is computed, so writing "dirty" 1 alone would change nothing: a mark
   records the edit first, and the write then tells the patcher's clients. */
t_zol_err jpatcher_set_dirty(t_object *patcher, char dirty) noexcept
{
    static t_symbol *const name = gensym("dirty");
    if (!patcher) return ZOL_ERR_GENERIC;
    if (dirty && jpatcher_record(patcher)) jpatcher_markedited(patcher);
    return flag_setter(patcher, name, dirty);
}

t_symbol *jbox_get_zolclass(t_object *box) noexcept
{
    static t_symbol *const name = gensym("zolclass");
    return symbol_getter(box, name);
}

t_zol_err jbox_set_varname(t_object *box, t_symbol *varname) noexcept
{
    static t_symbol *const name = gensym("varname");
    return symbol_setter(box, name, varname);
}
