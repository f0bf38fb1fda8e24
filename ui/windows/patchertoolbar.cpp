// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/patchertoolbar.h"

// Keeps the bar hidden while itemCount is 0, since a JUCE component starts invisible and
// updateVisibility only ever turns it on.
PatcherToolbarComponent::PatcherToolbarComponent(PatcherFrameComponent *f, int e) : frame(f), edge(e)
{
    // Only the thickness is fixed: a left bar (edge 2) starts 34 wide and 0 high.
    if (isVertical()) setSize(thickness, 0);
    else setSize(0, thickness);
}

void PatcherToolbarComponent::updateVisibility()
{
    if (itemCount > 0) setVisible(true);
}

void PatcherToolbarComponent::rebuildItems()
{
    updateVisibility();
}

void PatcherToolbarComponent::updateItemStates() {}

juce::Component *PatcherToolbarComponent::findItem(t_symbol *) const
{
    return nullptr;
}

void PatcherToolbarComponent::hideIfUnneeded()
{
    slidIn = false;
}

void PatcherToolbarComponent::paint(juce::Graphics &g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId).darker(0.1f));
}
