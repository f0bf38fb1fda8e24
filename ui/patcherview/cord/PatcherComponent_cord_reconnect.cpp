// SPDX-License-Identifier: GPL-3.0-or-later
/* Reconnecting cords by an end handle: the selected cords that end at the handle's box are
   drawn again from their other ends, keeping their shape, colour and monitoring; without Alt
   the old cords are removed in the same undo step. Main thread. */
#include <vector>

#include "patcher/document/cords/jpatchline_settings.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

namespace PatcherComponent_cord_reconnect_local {
t_symbol *sym(const char *s)
{
    return gensym(s);
}
}  // namespace PatcherComponent_cord_reconnect_local

// The old cord's look and monitoring go to the cord that replaces it; its midpoints too, with
// the mouse point as the new free end.
void copyCord(t_object *from, t_object *to, bool freeEndLast, juce::Point<double> mouse)
{
    object_attr_setsym(
        to, PatcherComponent_cord_reconnect_local::sym("defpaintmethod"),
        object_attr_getsym(from, PatcherComponent_cord_reconnect_local::sym("defpaintmethod")));
    int32_t n = 0;
    t_atom *mids = nullptr;
    object_attr_getvalueof(from, PatcherComponent_cord_reconnect_local::sym("midpoints"), &n,
                           &mids);
    std::vector<t_atom> points;
    t_atom mx, my;
    atom_setfloat(&mx, mouse.x);
    atom_setfloat(&my, mouse.y);
    if (!freeEndLast) points.insert(points.end(), {mx, my});
    for (long i = 0; i < n; ++i) points.push_back(mids[i]);
    if (freeEndLast) points.insert(points.end(), {mx, my});
    if (mids) sysmem_freeptr(mids);
    object_attr_setvalueof(to, PatcherComponent_cord_reconnect_local::sym("midpoints"),
                           int32_t(points.size()), points.data());
    if (t_dictionary *settings = jpatchline_getsettings(from)) {
        jpatchline_setsettings(to, settings);
        object_free(settings);
    }
    int32_t count = 0;
    t_atom *info = nullptr;
    if (object_attr_getvalueof(from, PatcherComponent_cord_reconnect_local::sym("wiretap_info"),
                               &count, &info) == ZOL_ERR_NONE &&
        count >= 2)
        object_attr_setvalueof(to, PatcherComponent_cord_reconnect_local::sym("wiretap_info"),
                               count, info);
    if (info) sysmem_freeptr(info);
}

}  // namespace

void PatcherComponent::beginReconnect(const juce::MouseEvent &e)
{
    CordHandleComponent *handle = draggedHandle;
    if (!handle) return;
    setChildrenVisible(cordOverlayLayer(), false);
    // A handle at the inlet end lets the cords be drawn again from their outlets.
    const bool fromOutlet = !handle->isOutletEnd();
    dragSourceBox = handle->endBox();
    dragSourceIndex = handle->letNumber();
    mouseEdit.reconnectingCords = true;
    removeReconnectedCords = !e.mods.isAltDown();
    portSpacing = 0;
    segmentedCordDrawing = false;
    if (!mouseEdit.transaction)
        mouseEdit.transaction.emplace(controller(),
                                      removeReconnectedCords ? "movelines" : "dupconnection");
    const juce::Point<int> pixel = hostPixel(e);
    const juce::Point<double> mouse = mapToPatcher(pixel);
    std::vector<t_object *> old;
    if (!mode().mappingEnabled) {
        std::vector<CordComponent *> chosen;
        for (int i = 0; i < selectedCords.getNumSelected(); ++i)
            if (auto *c = dynamic_cast<CordComponent *>(selectedCords.getSelectedItem(i)))
                chosen.push_back(c);
        for (CordComponent *c : chosen) {
            t_object *cord = c->getObject();
            const char *draggedEnd = fromOutlet ? "box2" : "box1";
            if (object_attr_getobj(cord, PatcherComponent_cord_reconnect_local::sym(draggedEnd)) !=
                dragSourceBox)
                continue;
            auto *otherBox = static_cast<t_object *>(object_attr_getobj(
                cord, PatcherComponent_cord_reconnect_local::sym(fromOutlet ? "box1" : "box2")));
            const long otherPort = long(object_attr_getlong(
                cord,
                PatcherComponent_cord_reconnect_local::sym(fromOutlet ? "outletnum" : "inletnum")));
            const long reconnectIndex = long(object_attr_getlong(
                cord,
                PatcherComponent_cord_reconnect_local::sym(fromOutlet ? "inletnum" : "outletnum")));
            t_object *made = beginCord(otherBox, otherPort, fromOutlet);
            if (!made) continue;
            dragCords.back().reconnectIndex = reconnectIndex;
            copyCord(cord, made, fromOutlet, mouse);
            if (removeReconnectedCords) {
                selectedCords.deselect(c);
                old.push_back(cord);
            }
            if (CordComponent *fresh = findCordComponent(made)) {
                selectedCords.addToSelection(fresh);
                if (reconnectIndex == dragSourceIndex && handle->getCord() == c)
                    fresh->moveHandleTo(handle);
                fresh->reposition();
            }
        }
    }
    if (!old.empty()) {
        std::vector<t_atom> atoms(old.size());
        for (size_t i = 0; i < old.size(); ++i) {
            // The press on the old cord goes on as the canvas's own.
            if (pressedComponent && pressedComponent == findCordComponent(old[i]))
                pressedComponent = this;
            removeCordComponent(old[i]);
            atom_setobj(&atoms[i], old[i]);
        }
        t_atom result;
        if (t_object *c = controller())
            object_method_typed(c, PatcherComponent_cord_reconnect_local::sym("removelines"),
                                long(atoms.size()), atoms.data(), &result);
    }
    updateDragCords(pixel);
}
