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

// The handles are taken out of the overlay from its end, where the newest stand: a large
// selection changed at once then costs no walk of every handle per handle.
void PatcherComponent::removeSizingHandles(BoxComponent *box)
{
    auto found = sizingHandles.find(box);
    if (found == sizingHandles.end()) return;
    for (auto h = found->second.rbegin(); h != found->second.rend(); ++h) {
        juce::Component *parent = (*h)->getParentComponent();
        for (int i = parent ? parent->getNumChildComponents() : 0; --i >= 0;)
            if (parent->getChildComponent(i) == h->get()) {
                parent->removeChildComponent(i);
                break;
            }
    }
    sizingHandles.erase(found);
}

std::vector<BoxSizingComponent *> PatcherComponent::sizingHandlesOf(const BoxComponent *box) const
{
    std::vector<BoxSizingComponent *> found;
    if (auto it = sizingHandles.find(box); it != sizingHandles.end())
        for (const auto &h : it->second) found.push_back(h.get());
    return found;
}
