// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's scaling frame and sizing handles: the frame comes and goes with Ctrl at the
   end of a rubber band and goes with any change of selection; sizing handles follow the
   selected boxes, and none show while a frame exists. Main thread. */
#include <algorithm>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/BoxScalingComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"

void PatcherComponent::toggleScalingOverlay()
{
    if (scalingOverlay && scalingOverlay->getMode() == 0) {
        deleteScalingOverlay();
        return;
    }
    scalingOverlay = std::make_unique<BoxScalingComponent>(this, 0, 0, nullptr, true);
    selectedBoxes.refreshAll();
}

void PatcherComponent::deleteScalingOverlay()
{
    if (!scalingOverlay) return;
    scalingOverlay.reset();
    for (int i = selectedBoxes.getNumSelected(); --i >= 0;)
        selectedBoxes.refreshSizingHandles(selectedBoxes.getSelectedItem(i));
}

void PatcherComponent::addSizingHandle(BoxComponent *box, int behaviour, int position)
{
    if (box) sizingHandles[box].push_back(std::make_unique<BoxSizingComponent>(box, behaviour, position));
}

void PatcherComponent::removeSizingHandles(BoxComponent *box)
{
    sizingHandles.erase(box);
}

std::vector<BoxSizingComponent *> PatcherComponent::sizingHandlesOf(const BoxComponent *box) const
{
    std::vector<BoxSizingComponent *> found;
    if (auto it = sizingHandles.find(box); it != sizingHandles.end())
        for (const auto &h : it->second) found.push_back(h.get());
    return found;
}
