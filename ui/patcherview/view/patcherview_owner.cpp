// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's owner hooks: an object that holds a view may answer some of the view's questions
   itself. The view calls the owner's method of the same name when the owner's class has one and
   uses its answer; otherwise it does its own work. While an owner handles a command, its
   "activeview" names the view. Main thread. */
#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"

namespace {

// The owner's component, else the frame, else the canvas; through out too.
void *view_getcomponent(PatcherView *x, juce::Component **out) noexcept
{
    juce::Component *shown = nullptr;
    if (patcherview_ownerhas(x, gensym("getcomponent")))
        object_method(x->owner, gensym("getcomponent"), &shown);
    if (!shown) shown = x->patcherframe;
    if (!shown) shown = x->canvas;
    if (out) *out = shown;
    return shown;
}

void *view_ownerdrawsresizer(PatcherView *x) noexcept
{
    if (!patcherview_ownerhas(x, gensym("drawsresizer"))) return nullptr;
    return object_method(x->owner, gensym("drawsresizer"));
}

// The owner names the view while it works for it, and forgets it after.
struct ActiveView {
    t_object *owner;
    ActiveView(t_object *o, t_object *view) : owner(o)
    {
        object_attr_setobj(owner, gensym("activeview"), view);
    }
    ~ActiveView() { object_attr_setobj(owner, gensym("activeview"), nullptr); }
    ActiveView(const ActiveView &) = delete;
    ActiveView &operator=(const ActiveView &) = delete;
};

}  // namespace

bool patcherview_ownerhas(PatcherView *x, t_symbol *name) noexcept
{
    return x && x->owner && name && zgetfn(x->owner, name) != nullptr;
}

bool patcherview_ownercommand(PatcherView *x, t_symbol *command, int32_t ac, t_atom *av,
                              t_atom *result, t_zol_err *err) noexcept
{
    if (!patcherview_ownerhas(x, command)) return false;
    ActiveView named(x->owner, &x->ob);
    const t_zol_err e = object_method_typed(x->owner, command, ac, av, result);
    if (err) *err = e;
    return true;
}

bool patcherview_ownerupdatecommand(PatcherView *x, t_symbol *command, int32_t *handled,
                                    void **answer) noexcept
{
    static t_symbol *const update = gensym("updatecommand");
    if (!patcherview_ownerhas(x, update)) return false;
    ActiveView named(x->owner, &x->ob);
    void *a = object_method(x->owner, update, command, handled);
    if (answer) *answer = a;
    return true;
}

void patcherview_addownermessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_getcomponent), "getcomponent");
    class_addcodemethod(c, as_method(view_ownerdrawsresizer), "ownerdrawsresizer");
}
