// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/drawercontroller_internal.h"

#include "kernel/object/method_cast.h"
#include "zol_atom.h"

namespace {

// Registers an object class whose instances hold one view pointer, taken from the first argument
// and handed out by "getview".
struct DrawerController {
    t_object ob;
    t_object *view;  // not owned
};

t_class *drawer_class = nullptr;

void *drawer_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<DrawerController *>(object_alloc(drawer_class));
    if (!x) return nullptr;
    // With no argument, or a first one that is not an object, the controller is still made and its
    // view is null.
    x->view = ac > 0 && atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av))
                                                      : nullptr;
    return x;
}

void *drawer_getview(DrawerController *x) noexcept
{
    return x->view;
}

}  // namespace

void drawercontroller_initclass(void) noexcept
{
    if (drawer_class) return;
    t_class *c = class_new("drawercontroller", as_method(drawer_new), nullptr,
                           sizeof(DrawerController), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(drawer_getview), "getview", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    // Set only after registration, so a failed class_new leaves it null and a later call tries
    // again.
    drawer_class = c;
}
