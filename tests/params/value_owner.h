// SPDX-License-Identifier: GPL-3.0-or-later
/* What the parameter tests' owner classes share: the value an owner shows, read and written
   through its "getvalueof" and "setvalueof" methods, and a box class of such owners that is an
   automatic parameter class. Any record with a double field named value serves. */
#pragma once

#include "kernel/object/classes/method_cast.h"
#include "params/param_object_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_object.h"
#include "zol_parameter.h"
#include "zol_sysmem.h"

namespace value_owner {

template <class Owner>
t_zol_err getvalueof(Owner *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

template <class Owner>
t_zol_err setvalueof(Owner *x, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

/* A box class named name whose objects show a value, with the parameter attributes; more adds
   the class's own messages before it is registered. */
template <class Owner>
t_class *automatic_class(const char *name, void (*more)(t_class *) = nullptr)
{
    param_object_initclass();
    t_class *made = class_new(name, nullptr, nullptr, sizeof(Owner), nullptr, 0);
    class_addmethod(made, as_method(getvalueof<Owner>), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(made, as_method(setvalueof<Owner>), "setvalueof", ZOL_ARG_CANT, 0);
    class_addflags(made, ZOL_CLASS_FLAG_PARAMETER);
    class_parameter_init(made);
    if (more) more(made);
    class_register(gensym("box"), made);
    return made;
}

// The symbol of a class attribute's attribute-attribute, or null.
inline t_symbol *class_text(t_class *c, const char *name, const char *property)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_symbol *got = nullptr;
    if (class_attr_attr_getvalueof(c, gensym(name), gensym(property), &ac, &av) == ZOL_ERR_NONE &&
        ac > 0 && av)
        got = atom_getsym(av);
    if (av) sysmem_freeptr(av);
    return got;
}

// The parameter record of an object, or null.
inline t_param_object *record_of(t_object *x)
{
    t_object *found = nullptr;
    object_obex_lookup(x, gensym("_parameter"), &found);
    return reinterpret_cast<t_param_object *>(found);
}

// An object of a class, and its record freed before it.
struct Object {
    explicit Object(t_class *c) : x(static_cast<t_object *>(object_alloc(c))) {}
    ~Object()
    {
        if (t_param_object *p = record_of(x)) object_free(p);
        object_free(x);
    }
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;
    t_object *x;
};

}  // namespace value_owner
