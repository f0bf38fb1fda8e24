// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/BoxIOComponentListener.h"

#include "ui/patcherview/canvas/PatcherComponent.h"

namespace {

namespace BoxIOComponentListener_local {
bool ctrlHeld()
{
    return juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
}
}  // namespace BoxIOComponentListener_local

// Marks (or clears, with -1) the let on the box under the mouse.
void markLet(PatcherComponent *canvas, bool outlet, long index)
{
    // The box is looked up on each call, so a leave call clears the mark only while the canvas
    // still reports the box being left as its hover box.
    BoxComponent *box = canvas->getHoverBox();
    if (!box) return;
    box->setHighlightedLet(outlet, index);
    // The highlighted index is part of the frame layer's key, so a changed index makes this paint
    // redraw the cached frame.
    box->repaint();
}

}  // namespace

void BoxIOComponentListener::outletEntered(PatcherComponent *canvas)
{
    if (!BoxIOComponentListener_local::ctrlHeld()) markLet(canvas, true, canvas->getHoverIndex());
}

void BoxIOComponentListener::outletLeft(PatcherComponent *canvas)
{
    // Ctrl is not tested here, so a mark made before the key went down is still cleared.
    markLet(canvas, true, -1);
}

void BoxIOComponentListener::inletEntered(PatcherComponent *canvas)
{
    if (!BoxIOComponentListener_local::ctrlHeld()) markLet(canvas, false, canvas->getHoverIndex());
}

void BoxIOComponentListener::inletLeft(PatcherComponent *canvas)
{
    markLet(canvas, false, -1);
}

void BoxIOComponentListener::boxEntered(PatcherComponent *canvas)
{
    if (BoxIOComponentListener_local::ctrlHeld()) return;
    BoxComponent *box = canvas->getHoverBox();
    if (!box) return;
    box->setHovered(true);
    box->repaint();
    // Kept for boxLeft, which unmarks this box whatever the canvas's hover box is by then.
    hovered = box;
}

void BoxIOComponentListener::boxLeft(PatcherComponent *)
{
    // Null if Ctrl kept boxEntered from marking a box, or if the box was deleted meanwhile.
    if (BoxComponent *box = hovered.getComponent()) {
        box->setHovered(false);
        box->repaint();
    }
    hovered = nullptr;
}
