// SPDX-License-Identifier: GPL-3.0-or-later
/* A selected cord shows a handle at each end; a handle under a drag outlives the deselection. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/stacking/LayerOrder.h"

void CordComponent::selectionChanged(bool selected)
{
    if (selected) {
        const int n = static_cast<int>(allPoints().size());
        handles.push_back(std::make_unique<CordHandleComponent>(canvas, this, 0));
        handles.push_back(std::make_unique<CordHandleComponent>(canvas, this, n - 1));
        return;
    }
    std::unique_ptr<CordHandleComponent> kept;
    for (auto &h : handles)
        if (h.get() == canvas->getDraggedHandle()) kept = std::move(h);
    for (auto &h : handles) layer_order::deleteChild(std::move(h));
    handles.clear();
    handles.shrink_to_fit();
    if (kept) handles.push_back(std::move(kept));
}
