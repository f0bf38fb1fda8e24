// SPDX-License-Identifier: GPL-3.0-or-later
/* The tour's two objects as the holder needs them: the guide, which only holds what the
   current stop highlights, and the "tourholder" object that owns the holder component and
   moves it with the tour. Main thread. */
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

constexpr int32_t tourguide_most = 16;  // highlights of one stop

struct t_tourguide {
    t_object ob;
    int32_t rectcount;
    double highlightrects[4 * tourguide_most];  // x, y, width, height in the holder
    int32_t targetcount;
    t_object *targets[tourguide_most];          // one per rectangle; not owned
    t_object *guideview;
    double overlaycolor[4];
    int32_t slidedirection;                     // negative: forward, from the right
    char hideimmediately;
};

struct t_tourholder {
    t_object ob;
    t_object *view;  // the tour patcher's view
    TourHolderComponent *component;
};

t_class *tourguide_class = nullptr;
t_class *tourholder_class = nullptr;

void *tourguide_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(tourguide_class);
}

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

void tourguide_initclass(void) noexcept
{
    if (tourguide_class) return;
    t_class *c = class_new("tourguide", as_method(tourguide_new), nullptr, sizeof(t_tourguide),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addattr(c, attr_offset_array_new("highlightrects", gensym("float64"),
                                           4 * tourguide_most, 0, nullptr, nullptr,
                                           offsetof(t_tourguide, rectcount),
                                           offsetof(t_tourguide, highlightrects)));
    class_addattr(c, attr_offset_array_new("targets", gensym("object"), tourguide_most, 0,
                                           nullptr, nullptr, offsetof(t_tourguide, targetcount),
                                           offsetof(t_tourguide, targets)));
    class_addattr(c, attr_offset_new("guideview", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(t_tourguide, guideview)));
    class_addattr(c, attr_offset_array_new("overlaycolor", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(t_tourguide, overlaycolor)));
    class_addattr(c, attr_offset_new("slidedirection", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_tourguide, slidedirection)));
    class_addattr(c, attr_offset_new("hideimmediately", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_tourguide, hideimmediately)));
    class_register(gensym("nobox"), c);
    tourguide_class = c;
}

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
