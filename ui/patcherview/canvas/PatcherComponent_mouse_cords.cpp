// SPDX-License-Identifier: GPL-3.0-or-later
/* Presses on patch cords: which cord lies under the mouse and what a press on it selects.
   Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "zol_attr.h"

CordHandleComponent *PatcherComponent::getDraggedHandle() const
{
    return draggedHandle.getComponent();
}

CordHandleComponent *PatcherComponent::getHoveredCordHandle() const
{
    return hoveredCordHandle.getComponent();
}

void PatcherComponent::cordHandlePressed(CordHandleComponent *handle)
{
    draggedHandle = handle;
}

// Only the handle that is held clears the pointer, so a release from another one cannot end this
// drag.
void PatcherComponent::cordHandleReleased(CordHandleComponent *handle)
{
    if (draggedHandle == handle) draggedHandle = nullptr;
}

void PatcherComponent::cordHandleEntered(CordHandleComponent *handle)
{
    hoveredCordHandle = handle;
}

// When the next handle's enter arrives before this leave, the newer handle stays hovered.
void PatcherComponent::cordHandleLeft(CordHandleComponent *handle)
{
    if (hoveredCordHandle == handle) hoveredCordHandle = nullptr;
}

// The caller may pass null for the segment. It gets -1 when nothing is hit, and also when a held
// handle supplies the cord without a hit test.
CordComponent *PatcherComponent::hitCord(juce::Point<int> pixel, long *segment)
{
    long ignored = -1;
    long &hit = segment ? *segment : ignored;
    hit = -1;
    // A held handle keeps its cord under the mouse wherever the mouse goes.
    if (draggedHandle && draggedHandle->getCord()) return draggedHandle->getCord();
    if (!cordLayer()->isVisible()) return nullptr;
    auto accepts = [&](CordComponent *c) {
        if (!c->isVisible()) return false;
        const juce::Point<int> local = c->getLocalPoint(layerHost.get(), pixel);
        return c->hitTestAt(local.x, local.y, &hit);
    };
    // Selected cords are tried first, so where cords cross, the selected one takes the press even
    // if another comes earlier in the list.
    for (CordComponent *c : cordComponents)
        if (c->isSelected() && accepts(c)) return c;
    for (CordComponent *c : cordComponents)
        if (accepts(c)) return c;
    // The tests above were handed this variable and may have written to it, so a miss sets it
    // back.
    hit = -1;
    return nullptr;
}

// Press kind 5 keeps the following drag from starting a rubber band and the release from making a
// box. Ctrl is tested before Shift, and a Ctrl press that removes a corner leaves the selection
// alone.
void PatcherComponent::pressCord(const juce::MouseEvent &e, CordComponent *cord, long segment)
{
    mouseEdit.pressKind = 5;
    mouseEdit.pressModifiers = e.mods;
    pressedComponent = cord;
    callListeners([this](PatcherComponentListener &l) { l.cordPressed(this); });
    // Ctrl on a segment past the first removes the corner before it, as one undo step.
    if (e.mods.isCtrlDown() && segment > 0) {
        if (t_object *c = controller())
            object_method(c, gensym("removesegment"), cord->getObject(),
                          reinterpret_cast<void *>(t_ptr_int(segment - 1)));
        cord->reposition();
        return;
    }
    const bool right = e.mods.isRightButtonDown();
    if (e.mods.isShiftDown()) {
        if (!cord->isSelected()) {
            selectedCords.addToSelection(cord);
            // Tells mouseUp that this press did the selecting; without it the release would
            // deselect the cord again.
            mouseEdit.cordSelectedOnPress = true;
        }
        if (right && selectedCords.getNumSelected() > 0)
            mouseEdit.rightClickToggle = !mouseEdit.rightClickToggle;
        return;
    }
    // A cord already selected leaves the selection as it is, so pressing one of several keeps them
    // all.
    if (!cord->isSelected()) {
        selectedBoxes.deselectAll();
        selectedCords.deselectAll();
        mouseEdit.groupEntryBox = nullptr;
        selectedCords.addToSelection(cord);
    }
    if (right) {
        mouseEdit.rightClickToggle = !mouseEdit.rightClickToggle;
        return;
    }
    // The end segments cannot be dragged: with four midpoints, segments 1 to 3 can, while 0 and 4
    // cannot.
    if (segment > 0 && segment < object_attr_getlong(cord->getObject(), gensym("nummidpoints"))) {
        mouseEdit.clickedCord = cord;
        mouseEdit.clickedCordSegment = segment;
        if (!mouseEdit.transaction) mouseEdit.transaction.emplace(controller(), "movesegment");
        mouseEdit.clickedCordFirstStep = true;
    }
}

// Sends the movement since the last step, not since the press. The canvas size stays frozen until
// mouseUp, which then updates it.
void PatcherComponent::dragCordSegment(const juce::MouseEvent &e)
{
    canvasSizeFrozen = true;
    CordComponent *cord = mouseEdit.clickedCord;
    const juce::Point<int> at = hostPixel(e);
    if (cord) {
        // Both points are mapped before subtracting, so the distance is in patcher units and any
        // fixed offset cancels out.
        const juce::Point<double> d = mapToPatcher(at) - mapToPatcher(mouseEdit.lastMousePosition);
        const double delta[2] = {d.x, d.y};
        // The first movesegment of a press carries 1 and the later ones 0.
        const t_ptr_int first = mouseEdit.clickedCordFirstStep ? 1 : 0;
        if (t_object *c = controller())
            object_method(c, gensym("movesegment"), cord->getObject(),
                          reinterpret_cast<void *>(first),
                          reinterpret_cast<void *>(t_ptr_int(mouseEdit.clickedCordSegment)), delta);
        cord->reposition();
    }
    mouseEdit.clickedCordFirstStep = false;
    // May move on only after the distance was taken from it, or every step would be zero.
    mouseEdit.lastMousePosition = at;
    pushMouseTrail(at);
}
