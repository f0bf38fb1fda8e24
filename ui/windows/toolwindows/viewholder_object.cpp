// SPDX-License-Identifier: GPL-3.0-or-later
/* The "jpatcherholder" object: the window object of a view shown in a holder window. It owns
   the holder component and answers the window messages a view sends. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/JPatcherHolderComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// Lets a view use a JUCE holder component as its window. viewholder_new builds the component from
// the view, a target and an owner and gives it the view's stored rectangle; afterwards the view's
// messages for showing, hiding, bounds, focus and peer are passed to it. The object owns the
// component and deletes it when freed. jpatcherholder_component gives other code access to it.
struct t_jpatcherholder {
    t_object ob;
    t_object *view;
    t_object *target;
    JPatcherHolderComponent *component;
};

t_class *viewholder_class = nullptr;

// An atom of another type gives null, which viewholder_new treats as a missing argument.
t_object *viewholder_objectarg(t_atom *a)
{
    return atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
}

// All three objects, view, target and owner in that order, are required; if one is missing nothing
// is allocated.
void *viewholder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3 || !av) return nullptr;
    t_object *view = viewholder_objectarg(av), *target = viewholder_objectarg(av + 1);
    t_object *owner = viewholder_objectarg(av + 2);
    if (!view || !target || !owner) return nullptr;
    auto *x = static_cast<t_jpatcherholder *>(object_alloc(viewholder_class));
    if (!x) return nullptr;
    x->view = view;
    x->target = target;
    // A throwing constructor is caught here because the function is noexcept: the half-made object
    // is freed and creation reports null.
    try {
        x->component = new JPatcherHolderComponent(view, target, owner);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    double rect[4] = {0, 0, 0, 0};
    // The bounds are applied only if the view delivers all four numbers; otherwise the component
    // keeps those it was constructed with.
    if (object_attr_getdouble_array(view, gensym("rect"), 4, rect) == 4)
        x->component->setBoundsFromRect(t_rect{rect[0], rect[1], rect[2], rect[3]});
    return x;
}

void viewholder_free(t_jpatcherholder *x) noexcept
{
    delete x->component;
    x->component = nullptr;
}

void *viewholder_vis(t_jpatcherholder *x) noexcept
{
    if (x->component) x->component->show();
    return nullptr;
}

void *viewholder_invis(t_jpatcherholder *x) noexcept
{
    if (x->component) x->component->hide();
    return nullptr;
}

// Accepts the title and drops it, so a view may send it as to any window.
void *viewholder_settitle(t_jpatcherholder *, t_symbol *) noexcept
{
    return nullptr;
}

// Reports the content rectangle, not the component's own bounds; without a component it is all
// zeros.
void *viewholder_getrect(t_jpatcherholder *x, t_rect *out) noexcept
{
    if (out) *out = x->component ? x->component->getContentRect() : t_rect{0, 0, 0, 0};
    return nullptr;
}

void *viewholder_setrect(t_jpatcherholder *x, t_rect *rect) noexcept
{
    if (x->component && rect) x->component->setBoundsFromRect(*rect);
    return nullptr;
}

void *viewholder_getdefaultfocuscomponent(t_jpatcherholder *x, juce::Component **out) noexcept
{
    if (out) *out = x->component;
    return nullptr;
}

// Tells the view that the background is painted for it.
t_atom_long viewholder_paintsbackground(t_jpatcherholder *) noexcept
{
    return 1;
}

void *viewholder_getcomponentpeer(t_jpatcherholder *x, juce::ComponentPeer **out) noexcept
{
    // A holder that sits inside another component asks its parent for the peer; one that is a
    // desktop window of its own asks itself. A holder that is neither has no parent, and null is
    // written.
    juce::Component *c = x->component;
    juce::Component *at = c && !c->isOnDesktop() ? c->getParentComponent() : c;
    if (out) *out = at ? at->getPeer() : nullptr;
    return nullptr;
}

}  // namespace

void jpatcherholder_initclass(void) noexcept
{
    // Makes repeated initialisation harmless: the class is built and registered only the first
    // time.
    if (viewholder_class) return;
    t_class *c = class_new("jpatcherholder", as_method(viewholder_new),
                           as_method(viewholder_free), sizeof(t_jpatcherholder), nullptr,
                           ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(viewholder_vis), "vis", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(viewholder_invis), "invis", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(viewholder_settitle), "settitle", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(viewholder_getrect), "getrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(viewholder_setrect), "setrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(viewholder_getdefaultfocuscomponent),
                    "getdefaultfocuscomponent", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(viewholder_paintsbackground), "paintsbackground",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(viewholder_getcomponentpeer), "getcomponentpeer",
                    ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    viewholder_class = c;
}

// Checks the object's class before casting, and gives null for a foreign object, a null one or a
// class not yet initialised.
JPatcherHolderComponent *jpatcherholder_component(t_object *x) noexcept
{
    return x && viewholder_class && object_class(x) == viewholder_class
               ? reinterpret_cast<t_jpatcherholder *>(x)->component
               : nullptr;
}
