// SPDX-License-Identifier: GPL-3.0-or-later
/* A selected cord shows a handle at each end, painted by the canvas until the mouse reaches it;
   a handle under a drag outlives the deselection. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/stacking/LayerOrder.h"

void CordComponent::selectionChanged(bool selected)
{
    // The canvas paints the ends until the mouse reaches one (makeHandles).
    if (selected) {
        endsPainted = true;
        repaintEnds();
        // A resting mouse over an end is found again there, as over a handle component added.
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        if (!mouse.isDragging()) mouse.triggerFakeMove();
        return;
    }
    repaintEnds();
    endsPainted = false;
    std::unique_ptr<CordHandleComponent> kept;
    for (auto &h : handles)
        if (h.get() == canvas->getDraggedHandle()) kept = std::move(h);
    for (auto &h : handles) layer_order::deleteChild(std::move(h));
    handles.clear();
    handles.shrink_to_fit();
    if (kept) handles.push_back(std::move(kept));
}
