// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's drawing effects: the screen that disables the canvas's interface, the
   device-freeze screen and its colour, and the tinge over boxes. A tinge is offered first to
   each box ("tingeaction"): a box that handles it draws its own and is left out of the span.
   Only a kept tinge is answered, so a caller never holds one that fades and deletes itself.
   Main thread. */
#include <vector>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/freeze_screen_colour.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

void *view_disableui(PatcherView *x, t_ptr_int flag) noexcept
{
    if (x->canvas) x->canvas->setViewEnabled(flag == 0);
    return nullptr;
}

// Only kind 2 (a device's freeze) has a screen.
void *view_devicestate(PatcherView *x, t_ptr_int kind, t_ptr_int state) noexcept
{
    if (x->canvas && kind == 2) x->canvas->setFrozen(state != 0);
    return nullptr;
}

// A theme without a screen's colour leaves the screen's own.
void *view_colors_changed(PatcherView *x) noexcept
{
    if (!x->canvas) return nullptr;
    if (PatcherComponentDisableScreen *screen = x->canvas->getDisableScreen())
        screen->setColour(jcolor_themecolour("patcher_disable_screen", screen->getColour()));
    PatcherComponentDisableScreen *screen = x->canvas->getFreezeScreen();
    if (!screen) return nullptr;
    screen->setColour(freeze_screen_colour());
    return nullptr;
}

t_object *resolve_box(t_object *patcher, const t_atom *ref)
{
    if (atom_gettype(ref) == atomtype_sym) return jpatcher_getboxfromid(patcher, atom_getsym(ref));
    if (atom_gettype(ref) == atomtype_obj)
        return jpatcher_reference_fromdictionary(patcher,
                                                 static_cast<t_object *>(atom_getobj(ref)));
    return nullptr;
}

// The box takes the tinge itself when it (or its object) handles "tingeaction".
bool box_handles_tinge(t_object *box, t_atom *data)
{
    static t_symbol *const action = gensym("tingeaction");
    t_atom none;
    atom_setsym(&none, gensym(""));
    for (t_object *target : {box, jbox_get_object(box)}) {
        if (!target || !zgetfn(target, action)) continue;
        t_ptr_int handled = 0;
        object_method(target, action, data ? data : &none, &handled);
        if (handled) return true;
    }
    return false;
}

void *view_tinge(PatcherView *x, t_ptr_int count, t_atom *refs, t_atom *data, t_ptr_int scroll,
                 t_ptr_int animate, t_ptr_int keep) noexcept
{
    if (!x->canvas || !x->patcher || count <= 0 || !refs) return nullptr;
    std::vector<t_atom> boxes;
    try {
        for (t_ptr_int i = 0; i < count; ++i) {
            t_object *found = resolve_box(x->patcher, &refs[i]);
            if (!found || box_handles_tinge(found, data ? &data[i] : nullptr)) continue;
            // A reference may name a box's object: its box is kept under "#B".
            t_object *box = nullptr;
            if (object_obex_lookup(found, gensym("#B"), &box) != ZOL_ERR_NONE || !box) box = found;
            t_atom a;
            atom_setobj(&a, box);
            boxes.push_back(a);
        }
    } catch (...) {
        return nullptr;
    }
    if (boxes.empty()) return nullptr;
    t_rect span = {0, 0, 0, 0};
    object_method(x->patcher, gensym("boxspan"), &x->ob,
                  reinterpret_cast<void *>(static_cast<t_atom_long>(boxes.size())), boxes.data(),
                  &span);
    if (span.width <= 0 || span.height <= 0) return nullptr;
    TingeComponent *tinge = x->canvas->addTinge({span.x, span.y, span.width, span.height},
                                                scroll != 0, animate != 0, keep != 0);
    return keep ? tinge : nullptr;
}

}  // namespace

void patcherview_addeffectmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_disableui), "disableui");
    class_addcodemethod(c, as_method(view_devicestate), "devicestate");
    class_addcodemethod(c, as_method(view_colors_changed), "colors_changed");
    class_addcodemethod(c, as_method(view_tinge), "tinge");
}
