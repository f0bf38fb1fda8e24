// SPDX-License-Identifier: GPL-3.0-or-later
/* The box component as a drop target: its box hears the drag, with its canvas's view, at
   patcher points; the box itself decides what it offers and shows the hover. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"

t_object *BoxComponent::getRecipientObject()
{
    setDragComponent(this);
    return getObject();
}

t_object *BoxComponent::getRecipientView()
{
    return canvas ? canvas->getView() : nullptr;
}

juce::Point<int> BoxComponent::recipientPoint(t_object *, juce::Point<int> p)
{
    if (!canvas) return p;
    const auto at = canvas->mapToPatcher(canvas->getLayerHost()->getLocalPoint(this, p));
    return {juce::roundToInt(at.x), juce::roundToInt(at.y)};
}
