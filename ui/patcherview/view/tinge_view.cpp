// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's messages for the canvas's overlays: "showtarget" flag x y shows the
   palette drop mark there (flag 0, or no arguments, removes it); "fadetinge" tinge time fades
   a kept tinge, or removes it at once for a negative time. A tinge the canvas does not list is
   left alone, so a stale answer is never followed. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"

namespace {

void *view_showtarget(PatcherView *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!x->canvas) return nullptr;
    const bool show = ac > 0 && av && atom_getlong(av) != 0;
    const double px = ac > 1 ? atom_getfloat(av + 1) : 0.0;
    const double py = ac > 2 ? atom_getfloat(av + 2) : 0.0;
    x->canvas->showPaletteTarget(show, px, py);
    return nullptr;
}

void *view_fadetinge(PatcherView *x, TingeComponent *tinge, t_ptr_int time) noexcept
{
    if (x->canvas && tinge) x->canvas->fadeTinge(tinge, double(time));
    return nullptr;
}

}  // namespace

void patcherview_addoverlaymessages(t_class *c) noexcept
{
    class_addmethod(c, as_method(view_showtarget), "showtarget", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(view_fadetinge), "fadetinge");
}
