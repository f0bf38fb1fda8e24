// SPDX-License-Identifier: GPL-3.0-or-later
/* The "tourholder" object that owns the holder component of a tour stop's view and moves it
   with the tour. Main thread. */
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

struct t_tourholder {
    t_object ob;
    t_object *view;  // the tour patcher's view
    TourHolderComponent *component;
};

t_class *tourholder_class = nullptr;

void *tourholder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *view = ac > 0 && av && atom_gettype(av) == atomtype_obj
                         ? static_cast<t_object *>(atom_getobj(av))
                         : nullptr;
    if (!view) return nullptr;
    auto *x = static_cast<t_tourholder *>(object_alloc(tourholder_class));
    if (!x) return nullptr;
    x->view = view;
    try {
        x->component = new TourHolderComponent(view);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void tourholder_free(t_tourholder *x) noexcept
{
    if (x->component) x->component->holdComponent(nullptr);
    delete x->component;
    x->component = nullptr;
}

void *tourholder_ownerview(t_tourholder *x, t_object *owner) noexcept
{
    if (x->component) x->component->attachToOwner(owner);
    return nullptr;
}

void *tourholder_vis(t_tourholder *x) noexcept
{
    if (x->component) x->component->show();
    return nullptr;
}

void *tourholder_invis(t_tourholder *x) noexcept
{
    if (!x->component) return nullptr;
    object_attr_setlong(x->view, gensym("visible"), 0);
    t_object *guide = x->component->getGuide();
    if (guide && !object_attr_getlong(guide, gensym("hideimmediately")))
        x->component->slideOut();
    else
        x->component->setVisible(false);
    return nullptr;
}

}  // namespace

void tourholder_initclass(void) noexcept
{
    if (tourholder_class) return;
    t_class *c = class_new("tourholder", as_method(tourholder_new), as_method(tourholder_free),
                           sizeof(t_tourholder), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tourholder_ownerview), "ownerview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_vis), "vis", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_invis), "invis", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    tourholder_class = c;
}

TourHolderComponent *tourholder_component(t_object *x) noexcept
{
    return x && tourholder_class && object_class(x) == tourholder_class
               ? reinterpret_cast<t_tourholder *>(x)->component
               : nullptr;
}
