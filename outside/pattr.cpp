// SPDX-License-Identifier: GPL-3.0-or-later
/* The least "pattr": a box holding one value that it gives and takes through the value
   protocol ("getvalueof", "setvalueof"). Autostate objects recognise it by class name and
   leave it alone. */
#include "kernel/object/classes/method_cast.h"
#include "outside/pattr_internal.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_sysmem.h"

namespace {

struct Pattr {
    t_object ob;
    t_atom value;
};

t_class *pattr_class = nullptr;

void *pattr_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Pattr *>(object_alloc(pattr_class));
    if (x) atom_setlong(&x->value, 0);
    return x;
}

t_zol_err pattr_getvalueof(Pattr *x, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    char alloc = 0;
    *ac = 1;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    **av = x->value;
    return ZOL_ERR_NONE;
}

t_zol_err pattr_setvalueof(Pattr *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    if (atom_gettype(av) == atomtype_long || atom_gettype(av) == atomtype_float ||
        atom_gettype(av) == atomtype_sym)
        x->value = *av;
    return ZOL_ERR_NONE;
}

}  // namespace

void pattr_initclass(void) noexcept
{
    if (pattr_class) return;
    t_class *c = class_new("pattr", as_method(pattr_new), nullptr, sizeof(Pattr), nullptr,
                           ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(pattr_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(pattr_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    pattr_class = c;
}
