// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's scaling frame and handles: the frame comes and goes with Ctrl at the end of a
   rubber band and goes with any change of selection; sizing handles follow the selected boxes,
   and none show while a frame exists; the handle layer paints them (PaintedHandles) until the
   mouse reaches one. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/BoxScalingComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/patcherview/overlays/PaintedHandles.h"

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
    sizingHandles->addSizingHandle(box, behaviour, position);
}

void PatcherComponent::removeSizingHandles(BoxComponent *box)
{
    sizingHandles->removeSizingHandles(box);
}

std::vector<BoxSizingComponent *> PatcherComponent::sizingHandlesOf(const BoxComponent *box)
{
    return sizingHandles->sizingComponentsOf(box);
}

size_t PatcherComponent::sizingHandleCount(const BoxComponent *box) const
{
    return sizingHandles->sizingHandleCount(box);
}
