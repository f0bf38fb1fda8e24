// SPDX-License-Identifier: GPL-3.0-or-later
/* The "tourholder" object that owns the holder component of a tour stop's view and moves it
   with the tour. Main thread. */
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"

namespace {

// Wraps a JUCE holder component in an object, so that a tour stop's view can treat it as its
// window through messages. tourholder_new builds the component around the view and applies the
// attributes of an optional dictionary; from then on nearly every message is passed to the
// component, or answered with an empty value if there is none. "vis" and "invis" drive showing and
// hiding, the latter depending on the guide handed over by "setguide". Code that needs the
// component itself gets it through tourholder_component.
struct t_tourholder {
    t_object ob;
    t_object *view;  // the tour patcher's view
    TourHolderComponent *component;
};

t_class *tourholder_class = nullptr;

// Takes the view as first atom and, optionally, an attribute dictionary as second. Without a view
// no object is made.
void *tourholder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *view = ac > 0 && av && atom_gettype(av) == atomtype_obj
                         ? static_cast<t_object *>(atom_getobj(av))
                         : nullptr;
    if (!view) return nullptr;
    auto *x = static_cast<t_tourholder *>(object_alloc(tourholder_class));
    if (!x) return nullptr;
    x->view = view;
    // An exception must not leave this noexcept function, as that would end the program; a failed
    // construction becomes a null result instead.
    try {
        x->component = new TourHolderComponent(view);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    // The attributes come after the component, because ownerview_set drops its value when there is
    // no component to receive it. An object that is not a dictionary is ignored.
    if (ac > 1 && atom_gettype(av + 1) == atomtype_obj)
        if (auto *d = static_cast<t_dictionary *>(atom_getobj(av + 1)))
            if (object_classname(d) == gensym("dictionary")) attr_dictionary_process(x, d);
    return x;
}

void tourholder_free(t_tourholder *x) noexcept
{
    // The held component is let go while the holder is still whole, before the holder is deleted.
    if (x->component) x->component->holdComponent(nullptr);
    delete x->component;
    x->component = nullptr;
}

// The owner view is not stored in this object; it is read from the component, and is null without
// one.
t_zol_err ownerview_get(t_tourholder *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    atom_setobj(*av, x->component ? x->component->getOwnerView() : nullptr);
    return ZOL_ERR_NONE;
}

// Setting nothing is ignored.
t_zol_err ownerview_set(t_tourholder *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && av && atom_gettype(av) == atomtype_obj && atom_getobj(av) && x->component)
        x->component->setOwnerView(static_cast<t_object *>(atom_getobj(av)));
    return ZOL_ERR_NONE;
}

// A null destination is accepted and left alone, so the two callers need no check of their own. A
// missing component reaches here as an empty rectangle, which writes four zeros.
void write_rect(t_rect *r, juce::Rectangle<int> b)
{
    if (!r) return;
    r->x = b.getX();
    r->y = b.getY();
    r->width = b.getWidth();
    r->height = b.getHeight();
}

void *tourholder_getrect(t_tourholder *x, t_rect *r) noexcept
{
    write_rect(r, x->component ? x->component->getBounds() : juce::Rectangle<int>());
    return nullptr;
}

// Differs from "getrect" in reporting the component's shown bounds rather than its actual ones.
void *tourholder_getpatcherrect(t_tourholder *x, t_rect *r) noexcept
{
    write_rect(r, x->component ? x->component->getShownBounds() : juce::Rectangle<int>());
    return nullptr;
}

// Answers messages that must exist but have no effect here: a "setrect" from the view does not
// move the holder.
void *tourholder_ignored(t_tourholder *) noexcept
{
    return nullptr;
}

void *tourholder_paintsbackground(t_tourholder *) noexcept
{
    return reinterpret_cast<void *>(1);
}

void *tourholder_helpok(t_tourholder *, t_atom_long *ok) noexcept
{
    if (ok) *ok = 0;  // no help over a tour stop
    return nullptr;
}

// The holder is offered only while it wants the keyboard and is enabled. Otherwise null is
// written, so the caller never reads a stale pointer.
void *tourholder_getdefaultfocuscomponent(t_tourholder *x, juce::Component **out) noexcept
{
    if (!out) return nullptr;
    TourHolderComponent *c = x->component;
    *out = c && c->getWantsKeyboardFocus() && c->isEnabled() ? c : nullptr;
    return nullptr;
}

void *tourholder_getcomponentpeer(t_tourholder *x, juce::ComponentPeer **out) noexcept
{
    if (out) *out = x->component ? x->component->getPeer() : nullptr;
    return nullptr;
}

void *tourholder_setguide(t_tourholder *x, t_object *guide) noexcept
{
    if (x->component) x->component->setGuide(guide);
    return nullptr;
}

void *tourholder_vis(t_tourholder *x) noexcept
{
    if (x->component) x->component->show();
    return nullptr;
}

// The view is marked invisible at once, even when the component is still to slide out.
void *tourholder_invis(t_tourholder *x) noexcept
{
    if (!x->component) return nullptr;
    object_attr_setlong(x->view, gensym("visible"), 0);
    t_object *guide = x->component->getGuide();
    // The slide needs a guide that does not ask for immediate hiding. With no guide, or with
    // "hideimmediately" set, the component vanishes in one step.
    if (guide && !object_attr_getlong(guide, gensym("hideimmediately")))
        x->component->slideOut();
    else
        x->component->setVisible(false);
    return nullptr;
}

}  // namespace

void tourholder_initclass(void) noexcept
{
    // A second call does nothing, so the class is registered once.
    if (tourholder_class) return;
    t_class *c = class_new("tourholder", as_method(tourholder_new), as_method(tourholder_free),
                           sizeof(t_tourholder), nullptr, ZOL_ARG_GIMME, 0);
    class_addattr(c, attribute_new("ownerview", gensym("object"), 0, as_method(ownerview_get),
                                   as_method(ownerview_set)));
    class_addmethod(c, as_method(tourholder_ignored), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_ignored), "setrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_getrect), "getrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_getpatcherrect), "getpatcherrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_paintsbackground), "paintsbackground", ZOL_ARG_CANT,
                    0);
    class_addmethod(c, as_method(tourholder_helpok), "helpok", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_getdefaultfocuscomponent),
                    "getdefaultfocuscomponent", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_getcomponentpeer), "getcomponentpeer", ZOL_ARG_CANT,
                    0);
    class_addmethod(c, as_method(tourholder_setguide), "setguide", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_vis), "vis", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourholder_invis), "invis", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    tourholder_class = c;
}

// The class is compared before the cast, so an object of another class, a null pointer or a call
// before the class exists gives null rather than a misread structure.
TourHolderComponent *tourholder_component(t_object *x) noexcept
{
    return x && tourholder_class && object_class(x) == tourholder_class
               ? reinterpret_cast<t_tourholder *>(x)->component
               : nullptr;
}
