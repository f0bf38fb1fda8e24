// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/patcherframe.h"

PatcherFrameComponent::PatcherFrameComponent(t_object *v, juce::Component *c) : view(v), content(c)
{
    setOpaque(false);
    if (content) addAndMakeVisible(content);
}

PatcherFrameComponent::~PatcherFrameComponent()
{
    // The canvas belongs to the view, which deletes it before the frame.
    if (content && content->getParentComponent() == this) removeChildComponent(content.getComponent());
}

juce::Rectangle<int> PatcherFrameComponent::getFrameBoundsForContent(juce::Rectangle<int> c) const
{
    return c;
}

void PatcherFrameComponent::resized()
{
    if (content) content->setBounds(getLocalBounds());
}
