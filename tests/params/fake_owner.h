// SPDX-License-Identifier: GPL-3.0-or-later
/* A box-like owner for parameter records: a class with getvalueof and setvalueof over one
   number, the annotation texts and a scripting name, and a parameter_mappable switch. It
   records the values pushed into it. */
#pragma once

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace fake_owner {

struct Owner {
    t_object ob;
    double value;
    t_symbol *annotation;
    t_symbol *annotation_name;
    t_symbol *varname;
    char parameter_mappable;
    char parameter_enable;
    char inspector[4]; /* "_parameter_range", "_parameter_units", "_parameter_modrange",
                          "_parameter_enum_icons": only their disabled states matter */
};

constexpr const char *inspector_names[4] = {"_parameter_range", "_parameter_units",
                                            "_parameter_modrange", "_parameter_enum_icons"};

inline std::vector<double> &pushed()
{
    static std::vector<double> values;
    return values;
}

// Called with the owner at every value pushed into it, when set.
inline void (*&on_push())(Owner *)
{
    static void (*probe)(Owner *) = nullptr;
    return probe;
}

inline t_zol_err getvalueof(Owner *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

inline t_zol_err setvalueof(Owner *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    x->value = atom_getfloat(av);
    pushed().push_back(x->value);
    if (on_push()) on_push()(x);
    return ZOL_ERR_NONE;
}

// The value as a box in parameter mode shows it: a "valueof" attribute of its own that reads
// and writes the value through getvalueof and setvalueof (give_valueof).
inline t_zol_err valueof_get(Owner *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return getvalueof(x, ac, av);
}

inline t_zol_err valueof_set(Owner *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return setvalueof(x, ac, av);
}

inline t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpfakeparamowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("annotation", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(Owner, annotation)));
        class_addattr(made, attr_offset_new("annotation_name", gensym("symbol"), 0, nullptr,
                                            nullptr, offsetof(Owner, annotation_name)));
        class_addattr(made, attr_offset_new("varname", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(Owner, varname)));
        class_addattr(made, attr_offset_new("parameter_mappable", gensym("char"), 0, nullptr,
                                            nullptr, offsetof(Owner, parameter_mappable)));
        class_addattr(made, attr_offset_new("parameter_enable", gensym("char"), 0, nullptr,
                                            nullptr, offsetof(Owner, parameter_enable)));
        for (int i = 0; i < 4; ++i)
            class_addattr(made, attr_offset_new(inspector_names[i], gensym("char"), 0, nullptr,
                                                nullptr, offsetof(Owner, inspector) + i));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Owner *owner_new()
{
    auto *x = static_cast<Owner *>(object_alloc(owner_class()));
    if (!x) return nullptr;
    x->annotation = x->annotation_name = x->varname = gensym("");
    return x;
}

inline void give_valueof(Owner *x)
{
    object_addattr(x, attr_offset_new("valueof", gensym("atom"), 0, as_method(valueof_get),
                                      as_method(valueof_set), 0));
}

}  // namespace fake_owner
