// SPDX-License-Identifier: GPL-3.0-or-later
/* The bubble's painting (the outline filled and edged, and the target circle, in the look and
   feel's bubble colours) and its attachment to a target component. */
#include "ui/widgets/MyBubbleComponent.h"

MyBubbleComponent::MyBubbleComponent() = default;

MyBubbleComponent::~MyBubbleComponent()
{
    if (juce::Component *target = targetComponent.getComponent())
        target->removeComponentListener(&watch);
}

bool MyBubbleComponent::setTarget(juce::Component *target)
{
    if (!target || target == targetComponent.getComponent()) return false;
    if (juce::Component *old = targetComponent.getComponent())
        old->removeComponentListener(&watch);
    targetComponent = target;
    target->addComponentListener(&watch);
    placeNextTo(targetArea());
    return true;
}

juce::Rectangle<int> MyBubbleComponent::targetArea() const
{
    juce::Component *target = targetComponent.getComponent();
    if (!target) return {};
    if (juce::Component *parent = getParentComponent())
        return parent->getLocalArea(target, target->getLocalBounds());
    return target->getScreenBounds();
}

void MyBubbleComponent::TargetWatch::componentMovedOrResized(juce::Component &, bool, bool)
{
    bubble.placeNextTo(bubble.targetArea());
}

void MyBubbleComponent::TargetWatch::componentBeingDeleted(juce::Component &component)
{
    component.removeComponentListener(this);
    bubble.targetComponent = nullptr;
    // Pointing at nothing, it leaves the window too: the window that held the target may be
    // going, and a window must be empty of others' components when it goes.
    bubble.setVisible(false);
    if (juce::Component *parent = bubble.getParentComponent())
        parent->removeChildComponent(&bubble);
}

void MyBubbleComponent::paint(juce::Graphics &g)
{
    g.setColour(findColour(juce::BubbleComponent::backgroundColourId));
    g.fillPath(outline);
    g.setColour(findColour(juce::BubbleComponent::outlineColourId));
    g.strokePath(outline, juce::PathStrokeType(1.0f));
    if (hasTargetCircle) g.strokePath(targetCircle, juce::PathStrokeType(1.0f));
}
