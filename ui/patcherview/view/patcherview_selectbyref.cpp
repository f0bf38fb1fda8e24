// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's selection as other parts of the system reach it without messages: clearing it,
   adding a box or a patch cord named by a reference (a reference dictionary of the patcher, or
   the box or cord itself), and asking whether a box is selected. A reference that names
   nothing the canvas shows selects nothing. Main thread. */
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_patcherview.h"

namespace {

PatcherComponent *canvas_of(t_object *view)
{
    PatcherView *x = patcherview_cast(view);
    return x ? x->canvas : nullptr;
}

t_object *resolved(PatcherComponent *canvas, t_object *reference)
{
    return reference ? jpatcher_reference_fromdictionary(canvas->getPatcher(), reference) : nullptr;
}

}  // namespace

void patcherview_deselectall(t_object *view) noexcept
{
    if (PatcherComponent *canvas = canvas_of(view)) {
        canvas->getSelectedBoxes().deselectAll();
        canvas->getSelectedCords().deselectAll();
    }
}

void patcherview_selectboxbyref(t_object *view, t_object *reference) noexcept
{
    PatcherComponent *canvas = canvas_of(view);
    if (!canvas) return;
    if (BoxComponent *box = canvas->findBoxComponent(resolved(canvas, reference)))
        canvas->getSelectedBoxes().addToSelection(box);
}

void patcherview_selectlinebyref(t_object *view, t_object *reference) noexcept
{
    PatcherComponent *canvas = canvas_of(view);
    if (!canvas) return;
    if (CordComponent *cord = canvas->findCordComponent(resolved(canvas, reference)))
        canvas->getSelectedCords().addToSelection(cord);
}

int32_t patcherview_isboxselected(t_object *view, t_object *box) noexcept
{
    PatcherComponent *canvas = canvas_of(view);
    BoxComponent *component = canvas && box ? canvas->findBoxComponent(box) : nullptr;
    return component && canvas->getSelectedBoxes().isSelected(component) ? 1 : 0;
}
